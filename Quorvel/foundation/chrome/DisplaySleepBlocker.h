#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The desktop's switch that keeps the display awake: org.freedesktop.ScreenSaver's Inhibit,
// which answers a cookie that UnInhibit takes back. Main thread.
class ScreenSaverInhibitor {
public:
    virtual ~ScreenSaverInhibitor() = default;
    // Asks to keep the display awake; `answered` gets the cookie, or nothing when the desktop
    // has no such service or refused (the display then sleeps as usual).
    virtual void inhibit(const QString &reason, std::function<void(std::optional<quint32> cookie)> answered) = 0;
    virtual void uninhibit(quint32 cookie) = 0;
};

// Over the session bus.
class FreedesktopScreenSaver final : public ScreenSaverInhibitor {
public:
    explicit FreedesktopScreenSaver(QString applicationName = QStringLiteral("Quorvel"));
    void inhibit(const QString &reason, std::function<void(std::optional<quint32> cookie)> answered) override;
    void uninhibit(quint32 cookie) override;

private:
    QString m_applicationName;
};

// Keeps the display awake while a video plays. setActive(true) holds the display; setActive(false)
// lets it sleep again kReleaseDelay later unless playback resumes first; releaseNow() (the player
// closes) at once. One inhibition lasts across pauses shorter than the delay. A release asked
// before the desktop answered the inhibition takes it back as soon as the answer comes.
// Main thread (the program's players live there).
class DisplaySleepBlocker : public QObject {
    Q_OBJECT
public:
    static constexpr double kReleaseDelay = 30.0; // seconds

    explicit DisplaySleepBlocker(QString reason, std::shared_ptr<ScreenSaverInhibitor> inhibitor = nullptr,
                                 std::shared_ptr<platform::Clock> clock = nullptr, QObject *parent = nullptr);
    ~DisplaySleepBlocker() override;

    void setActive(bool active);
    void releaseNow();

    // Whether the display is being held (also while the release waits for its delay).
    bool isHolding() const { return m_holding; }
    bool isReleasePending() const { return m_pendingRelease.has_value(); }

private:
    struct Calls;
    void begin();
    void end();
    void cancelPendingRelease();
    QCoro::Task<void> releaseLater(platform::CancelToken token);

    QString m_reason;
    std::shared_ptr<ScreenSaverInhibitor> m_inhibitor;
    std::shared_ptr<platform::Clock> m_clock;
    // Outlives the blocker: answers that arrive after it is gone still take their inhibition back.
    std::shared_ptr<Calls> m_calls;
    bool m_holding = false;
    std::optional<platform::CancelToken> m_pendingRelease;
};

} // namespace quorvel
