#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

#include <map>

namespace czk {

// Turns cumulative byte counts of transfers into speeds over a sliding window. A plain value
// that its engine uses on the main thread; the engines keep one each with a 4-second window,
// fed every second.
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

    // Takes the cumulative bytes of everything that wants a speed (by id) at `now` and
    // answers the speeds in whole bytes per second, rounded toward zero: over the window, or
    // since the previous sample after a pause (the oldest samples go, but never below two).
    // An id without two samples yet has no entry; an id left out loses its history; a count
    // that went back starts the history again.
    std::map<QString, qint64> update(const std::map<QString, qint64> &totals, const QDateTime &now);
    void forget(const QStringList &ids);
    void reset();

    bool operator==(const SpeedTracker &) const = default;

private:
    double m_window = kDefaultWindow;
};

} // namespace czk
