/*
 * Decides when transfers have come to rest and then asks the system to power off. Engine changes
 * are gathered into one refresh(), and changed switches come in through reevaluate(); both feed
 * m_arming and pass its effect to act(), which shows or closes the countdown. The countdown ends
 * in shutDown() or finishCountdown(), and a failed request in handleShutdownRefused(). Each path
 * that changes m_arming must end with scheduleSettleRecheck(), which keeps the timed recheck in
 * step with it.
 */
#include "Quorvel/features/transfers/ShutdownScheduler.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ApplicationHost.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

namespace {

using Arming = czk::ShutdownAfterTransferArming;

// The answers that say logind is not there (or cannot power this machine off) rather than that
// it refused.
bool loginManagerMissing(const SystemRequestOutcome &outcome)
{
    // A request that could not be made counts as missing whatever its error text says.
    if (!outcome.made)
        return true;
    // Compared as prefixes, so details after the error name do not matter. A name outside this
    // list, such as org.freedesktop.DBus.Error.AccessDenied, gives false and is reported as a
    // refusal.
    for (const char *name : {"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
                             "org.freedesktop.DBus.Error.UnknownObject", "org.freedesktop.DBus.Error.UnknownMethod",
                             "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Disconnected"})
        if (outcome.errorText.startsWith(QLatin1String(name)))
            return true;
    // CanPowerOff's "na": this machine cannot be powered off from here.
    return outcome.errorText == QLatin1String("na");
}

} // namespace

// m_panel is built from m_clock, and members are initialised in the order of their declaration, so
// m_clock must stay declared before m_panel.
ShutdownScheduler::ShutdownScheduler(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                                     platform::UserDefaults &defaults, std::shared_ptr<platform::Clock> clock,
                                     std::shared_ptr<SystemPower> power, platform::CancelToken lifetime,
                                     std::function<ApplicationHost *()> host, QObject *parent)
    : QObject(parent), m_uploadEngine(uploadEngine), m_downloadEngine(downloadEngine), m_defaults(defaults),
      m_clock(clock ? std::move(clock) : platform::SystemClock::shared()),
      m_power(power ? std::move(power) : std::make_shared<LogindPower>()),
      m_panel(m_clock, &ShutdownCountdownPanel::makeWindow, lifetime), m_host(std::move(host)), m_lifetime(lifetime.child())
{
    connect(&m_uploadEngine, &czk::UploadEngine::changed, this, &ShutdownScheduler::scheduleRefresh);
    connect(&m_downloadEngine, &czk::DownloadEngine::changed, this, &ShutdownScheduler::scheduleRefresh);
}

ShutdownScheduler::~ShutdownScheduler()
{
    // Both delayed coroutines wait on this token or a child of it, so neither refreshes a
    // scheduler that is going away.
    m_lifetime.cancel();
    if (m_settleRecheck)
        m_settleRecheck->cancel();
}

void ShutdownScheduler::resetOneShotSwitch()
{
    // With the lasting switch on, the one-time switch keeps its stored value.
    if (!kAlways.read(m_defaults))
        kOnce.write(m_defaults, false);
}

void ShutdownScheduler::reevaluate()
{
    reevaluate(kOnce.read(m_defaults), kAlways.read(m_defaults));
}

void ShutdownScheduler::reevaluate(bool once, bool always)
{
    // Takes the present count as the base, so tasks already listed are not seen as new by the next
    // refresh().
    m_lastTaskCount = taskCount();
    act(m_arming.update(once || always, activeWork()));
    scheduleSettleRecheck();
}

qint64 ShutdownScheduler::taskCount() const
{
    // Counts listed tasks, paused and failed ones included, unlike activeWork(). refresh()
    // compares two of these totals to notice added tasks.
    return m_uploadEngine.tasks().size() + m_downloadEngine.taskList().size();
}

qint64 ShutdownScheduler::activeWork() const
{
    return m_uploadEngine.activityCounts().total() + m_downloadEngine.activeWorkTotal();
}

qint64 ShutdownScheduler::leftoverCount() const
{
    using Up = czk::UploadTaskState::Status;
    using Down = czk::DownloadTaskState::Status;
    qint64 count = 0;
    // Each comparison adds 0 or 1: two paused uploads and one failed download give 3.
    for (const czk::UploadTaskState &task : m_uploadEngine.tasks())
        count += task.status == Up::paused || task.status == Up::failed;
    for (const czk::DownloadTaskState &task : m_downloadEngine.taskList())
        count += task.status == Down::paused || task.status == Down::failed;
    return count;
}

void ShutdownScheduler::scheduleRefresh()
{
    // Later changes do not move the wait: the refresh comes kRefreshDelay after the first change
    // of a burst, so a steady stream of changes cannot hold it off.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    refreshLater(m_lifetime);
}

QCoro::Task<void> ShutdownScheduler::refreshLater(platform::CancelToken token)
{
    QPointer<ShutdownScheduler> self(this);
    try {
        co_await m_clock->sleep(kRefreshDelay, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before refresh(), so a change raised during it schedules another one.
    self->m_refreshScheduled = false;
    self->refresh();
}

void ShutdownScheduler::refresh()
{
    // Kept before the member is overwritten. From 3 to 5 tasks reports new tasks to m_arming, from
    // 5 to 4 does not.
    const qint64 previous = m_lastTaskCount;
    m_lastTaskCount = taskCount();
    act(m_arming.observe(activeWork(), previous < m_lastTaskCount, m_clock->now()));
    scheduleSettleRecheck();
}

void ShutdownScheduler::act(Arming::Effect effect)
{
    switch (effect) {
    // A countdown already on screen stays as it is.
    case Arming::Effect::none:
        break;
    case Arming::Effect::presentCountdown:
        presentCountdown();
        break;
    case Arming::Effect::dismissCountdown:
        m_panel.dismiss();
        break;
    }
}

void ShutdownScheduler::scheduleSettleRecheck()
{
    // At most one recheck waits. When the call comes from recheckLater() through refresh(), this
    // cancels the token of the running coroutine, which is harmless because it is past its sleep
    // and does nothing afterwards.
    if (m_settleRecheck) {
        m_settleRecheck->cancel();
        m_settleRecheck.reset();
    }
    // While settling, the engines may be quiet and send no more changes, so only a timed refresh()
    // lets m_arming see that time has passed.
    if (!m_arming.isSettling())
        return;
    platform::CancelToken token = m_lifetime.child();
    m_settleRecheck = token;
    recheckLater(token);
}

QCoro::Task<void> ShutdownScheduler::recheckLater(platform::CancelToken token)
{
    QPointer<ShutdownScheduler> self(this);
    try {
        co_await m_clock->sleep(kSettleRecheck, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    // A newer recheck may have replaced this one just as its sleep ended; the cancelled token
    // shows it.
    if (!self || token.isCancelled())
        co_return;
    self->refresh();
}

void ShutdownScheduler::presentCountdown()
{
    AppLog::shutdown().info(QStringLiteral("传输已静止，弹出关机倒计时"));
    QPointer<ShutdownScheduler> self(this);
    // The number of leftover tasks is taken once and stays fixed while the countdown shows. The
    // panel is already closed when either callback runs.
    m_panel.present(
        kCountdownSeconds, int(leftoverCount()),
        [self] {
            if (self)
                self->shutDown();
        },
        [self] {
            if (self)
                self->finishCountdown();
        });
}

void ShutdownScheduler::shutDown()
{
    QPointer<ShutdownScheduler> self(this);
    // The answer may come after the scheduler is gone, so the callback holds it weakly.
    runSystemRequest(SystemRequest::powerOff, QStringLiteral("关机请求"), [self](const SystemRequestOutcome &outcome) {
        if (!self)
            return;
        // An accepted request ends like a cancelled countdown, which also clears the one-time
        // switch. A request that was refused and one that could not be made both go on below.
        if (outcome.made && outcome.ok) {
            self->finishCountdown();
            return;
        }
        AppLog::shutdown().error(QStringLiteral("关机请求被拒，复位开关并说明原因"));
        self->handleShutdownRefused();
        self->showRefusalAlert(outcome);
    });
}

// Shared by the cancel button and an accepted power-off. With only the one-time switch on, it is
// turned off and m_arming is reset as not armed; with the lasting switch on, both switches keep
// their values.
void ShutdownScheduler::finishCountdown()
{
    const bool always = kAlways.read(m_defaults);
    if (!always)
        kOnce.write(m_defaults, false);
    m_arming.reset(always, activeWork());
    scheduleSettleRecheck();
}

void ShutdownScheduler::handleShutdownRefused()
{
    // The lasting switch is cleared too, otherwise the next quiet period would bring another
    // countdown towards a request that has just failed.
    kOnce.write(m_defaults, false);
    kAlways.write(m_defaults, false);
    act(m_arming.update(false, activeWork()));
    scheduleSettleRecheck();
    // Sent last, so slots find the switches and m_arming already updated.
    emit shutdownRefused();
}

Alert ShutdownScheduler::refusalAlert(const SystemRequestOutcome &outcome)
{
    const QString message = loginManagerMissing(outcome)
                                ? QStringLiteral("本系统的登录管理器（logind）不可用，Quorvel 无法自动关机。")
                                : QStringLiteral("本系统的登录管理器（logind）拒绝了关机请求：当前用户没有关机的权限。如需自动关机，请联系系统管理员。");
    return Alert{.title = UiText::key(QStringLiteral("无法自动关机")),
                 .message = UiText::key(message),
                 .buttons = {{UiText::key(QStringLiteral("好")), true}}};
}

// The outcome is taken by value: the coroutine can still be suspended after the caller's reference
// has ended.
QCoro::Task<void> ShutdownScheduler::showRefusalAlert(SystemRequestOutcome outcome)
{
    Alert alert = refusalAlert(outcome);
    // The local copy keeps the presenter alive during the wait, even if the member is replaced
    // meanwhile.
    if (const AlertPresenter presenter = m_alertPresenter) {
        co_await presenter(std::move(alert));
        co_return;
    }
    // The program's: over the main window, activated first.
    ApplicationHost *host = m_host ? m_host() : nullptr;
    // qobject_cast passes null through, so no host, no main window and a window of another type
    // all end here without an alert. shutDown() has logged the failure by then.
    auto *window = qobject_cast<QQuickWindow *>(host ? host->mainWindow() : nullptr);
    if (!window)
        co_return;
    host->activate();
    co_await presentAlert(*SheetHost::of(window), std::move(alert));
}

void ShutdownScheduler::runSystemRequest(SystemRequest request, const QString &description,
                                         std::function<void(const SystemRequestOutcome &)> answered)
{
    // The description is copied because the answer can arrive after the caller's string is gone.
    // Every outcome is logged and then handed to answered, so callers need not log the details
    // themselves.
    auto finish = [description, answered = std::move(answered)](const SystemRequestOutcome &outcome) {
        if (!outcome.made) {
            AppLog::shutdown().error(QStringLiteral("%{public}s：无法向登录管理器发出请求（%{public}s）"), description, outcome.errorText);
        } else if (outcome.ok) {
            AppLog::shutdown().info(QStringLiteral("%{public}s成功"), description);
        } else {
            AppLog::shutdown().error(QStringLiteral("%{public}s失败，errorNumber=%{public}ld"), description, outcome.errorNumber);
            if (!outcome.errorText.isEmpty())
                AppLog::shutdown().error(QStringLiteral("%{public}s: %{public}s"), description, outcome.errorText);
        }
        answered(outcome);
    };
    // Any request other than powerOff only asks whether powering off is possible.
    if (request == SystemRequest::powerOff)
        m_power->powerOff(std::move(finish));
    else
        m_power->canPowerOff(std::move(finish));
}

} // namespace quorvel
