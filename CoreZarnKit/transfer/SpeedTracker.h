#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>

namespace czk {

// Turns cumulative byte counts of transfers into speeds over a sliding window. A plain value;
// the transfer subsystem adds the update step. The engines keep one each with a 4-second
// window.
struct SpeedTracker {
    struct Sample {
        QDateTime time;
        qint64 bytes = 0;
        bool operator==(const Sample &) const = default;
    };

    static constexpr double kDefaultWindow = 4.0;

    SpeedTracker() = default;
    explicit SpeedTracker(double window) : m_window(window) {}

    // Task id → samples, oldest first.
    std::map<QString, QList<Sample>> history;

    // Seconds of the averaging window.
    double window() const { return m_window; }

    bool operator==(const SpeedTracker &) const = default;

private:
    double m_window = kDefaultWindow;
};

} // namespace czk
