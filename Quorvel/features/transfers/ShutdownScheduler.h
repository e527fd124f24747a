#pragma once

#include "CoreZarnKit/transfer/ShutdownAfterTransferArming.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/features/transfers/ShutdownCountdownPanel.h"
#include "Quorvel/features/transfers/SystemPower.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {
class DownloadEngine;
class UploadEngine;
} // namespace czk

namespace quorvel {

class ApplicationHost;

// Shuts the computer down once all transfers have settled, once or every time. It watches both
// engines (their change notices debounced by a second), feeds the amount of active work into the
// arming machine, shows the 60-second countdown after three quiet seconds and then asks the
// system to power off. A refused request clears both switches and explains why in an alert.
// Main thread.
class ShutdownScheduler : public QObject {
    Q_OBJECT
public:
    static inline const platform::Preference<bool> &kOnce = TransferDesktopKeys::shutdownOnce;
    static inline const platform::Preference<bool> &kAlways = TransferDesktopKeys::shutdownAlways;
    static constexpr double kRefreshDelay = 1.0;  // seconds
    static constexpr double kSettleRecheck = 3.2; // seconds, beyond the machine's settle interval
    static constexpr int kCountdownSeconds = 60;

    enum class SystemRequest { powerOff, probe };

    // Shows an alert and answers the index of the button pressed (nothing when dismissed); none
    // set: over the host's main window, the program brought to the front first.
    using AlertPresenter = std::function<QCoro::Task<std::optional<int>>(Alert)>;

    // `host`: the application's host, asked when an alert is due (none, or none answered: no
    // alert without a presenter).
    ShutdownScheduler(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                      platform::UserDefaults &defaults, std::shared_ptr<platform::Clock> clock = nullptr,
                      std::shared_ptr<SystemPower> power = nullptr, platform::CancelToken lifetime = {},
                      std::function<ApplicationHost *()> host = {}, QObject *parent = nullptr);
    ~ShutdownScheduler() override;

    czk::UploadEngine &uploadEngine() const { return m_uploadEngine; }
    czk::DownloadEngine &downloadEngine() const { return m_downloadEngine; }
    ShutdownCountdownPanel &panel() { return m_panel; }
    const czk::ShutdownAfterTransferArming &arming() const { return m_arming; }
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }

    // Clears the one-time switch unless the every-time switch is on (at launch).
    void resetOneShotSwitch();
    // Applies the stored switches (at launch), or the ones the settings hand in.
    void reevaluate();
    void reevaluate(bool once, bool always);

    // Runs a request to the system, logging "<description>成功" or "<description>失败，errorNumber=…"
    // (or that it could not be made); answers how it ended (agreed: made and ok). The settings'
    // probe asks with `probe` and "自动化授权".
    void runSystemRequest(SystemRequest request, const QString &description,
                          std::function<void(const SystemRequestOutcome &)> answered);
    // The alert that says why the system would not power off: its login manager is missing (or
    // cannot power this machine off), or it refused the user. There is nothing for the program
    // to open: the permission is the system administrator's.
    static Alert refusalAlert(const SystemRequestOutcome &outcome);

    // Paused or failed tasks of both engines: they will not go on.
    qint64 leftoverCount() const;

signals:
    // A shutdown request was refused and the switches were cleared.
    void shutdownRefused();

private:
    void scheduleRefresh();
    QCoro::Task<void> refreshLater(platform::CancelToken token);
    void refresh();
    void act(czk::ShutdownAfterTransferArming::Effect effect);
    void scheduleSettleRecheck();
    QCoro::Task<void> recheckLater(platform::CancelToken token);
    void presentCountdown();
    void shutDown();
    void finishCountdown();
    void handleShutdownRefused();
    QCoro::Task<void> showRefusalAlert(SystemRequestOutcome outcome);
    void applySwitches(bool enabled);
    qint64 taskCount() const;
    qint64 activeWork() const;

    czk::UploadEngine &m_uploadEngine;
    czk::DownloadEngine &m_downloadEngine;
    platform::UserDefaults &m_defaults;
    std::shared_ptr<platform::Clock> m_clock;
    std::shared_ptr<SystemPower> m_power;
    ShutdownCountdownPanel m_panel;
    czk::ShutdownAfterTransferArming m_arming;
    AlertPresenter m_alertPresenter;
    std::function<ApplicationHost *()> m_host;
    bool m_refreshScheduled = false;
    qint64 m_lastTaskCount = 0;
    std::optional<platform::CancelToken> m_settleRecheck;
    // Cancels the pending waits when the scheduler goes, or with its owner's lifetime.
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
