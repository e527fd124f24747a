/*
 * Holds the display awake through an asynchronous D-Bus call whose answer may come after the hold
 * has ended. setActive and releaseNow drive begin() and end(), while releaseLater delays the end
 * by a cancellable sleep. Each inhibition has a number in the shared Calls state, and the answer
 * is matched against it, so a cookie is either kept for end() or given back at once.
 */
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "platform/log/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace quorvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

FreedesktopScreenSaver::FreedesktopScreenSaver(QString applicationName) : m_applicationName(std::move(applicationName)) {}

void FreedesktopScreenSaver::inhibit(const QString &reason, std::function<void(std::optional<quint32>)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Answers before inhibit() returns, so callers must have their state ready before they
        // call.
        answered(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << m_applicationName << reason;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher is its own context object: the reply is handled even if the
    // FreedesktopScreenSaver is gone, as the lambda captures only the callback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         QDBusPendingReply<quint32> reply = *finished;
                         finished->deleteLater();
                         if (reply.isError()) {
                             AppLog::display().info(QStringLiteral("无法保持显示器常亮：%@"), reply.error().message());
                             answered(std::nullopt);
                             return;
                         }
                         answered(reply.value());
                     });
}

void FreedesktopScreenSaver::uninhibit(quint32 cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.asyncCall(call);
}

// The inhibitions asked for: the one that holds the display now (its number, and its cookie
// once answered). An answer to any other call is taken back at once.
struct DisplaySleepBlocker::Calls {
    quint64 next = 1;
    quint64 current = 0;
    std::optional<quint32> cookie;
};

DisplaySleepBlocker::DisplaySleepBlocker(QString reason, std::shared_ptr<ScreenSaverInhibitor> inhibitor,
                                         std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_reason(std::move(reason)),
      m_inhibitor(inhibitor ? std::move(inhibitor) : std::make_shared<FreedesktopScreenSaver>()),
      m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_calls(std::make_shared<Calls>())
{
}

DisplaySleepBlocker::~DisplaySleepBlocker()
{
    cancelPendingRelease();
    if (m_holding)
        end();
}

void DisplaySleepBlocker::setActive(bool active)
{
    // Every call drops the waiting release first, so a repeated setActive(false) restarts the
    // delay: calls at 0 s and 20 s release at 50 s.
    cancelPendingRelease();
    if (active) {
        if (!m_holding)
            begin();
        return;
    }
    if (!m_holding)
        return;
    platform::CancelToken token;
    // Stored before the coroutine starts, since that runs at once up to its first suspension and
    // clears this member when it finishes.
    m_pendingRelease = token;
    releaseLater(token);
}

void DisplaySleepBlocker::releaseNow()
{
    cancelPendingRelease();
    if (m_holding)
        end();
}

void DisplaySleepBlocker::begin()
{
    m_holding = true;
    // Numbers start at 1, which leaves 0 for "none current". Say call 1 is released before its
    // answer and call 2 begins: answer 1 finds current == 2 and is given back, answer 2 is kept.
    const quint64 number = m_calls->next++;
    m_calls->current = number;
    m_calls->cookie.reset();
    std::weak_ptr<Calls> calls = m_calls;
    // A strong reference, so a late cookie can still be returned after the blocker is destroyed;
    // the state is only held weakly.
    std::shared_ptr<ScreenSaverInhibitor> inhibitor = m_inhibitor;
    m_inhibitor->inhibit(m_reason, [calls, inhibitor, number](std::optional<quint32> cookie) {
        // After a refusal m_holding stays true, and end() finds no cookie to return.
        if (!cookie)
            return;
        auto state = calls.lock();
        if (state && state->current == number) {
            state->cookie = cookie;
            return;
        }
        inhibitor->uninhibit(*cookie);
    });
}

void DisplaySleepBlocker::end()
{
    m_holding = false;
    // Disowns an unanswered call, whose cookie the callback then returns; an answered one is
    // returned below.
    m_calls->current = 0;
    if (auto cookie = std::exchange(m_calls->cookie, std::nullopt))
        m_inhibitor->uninhibit(*cookie);
}

void DisplaySleepBlocker::cancelPendingRelease()
{
    if (auto token = std::exchange(m_pendingRelease, std::nullopt))
        token->cancel();
}

QCoro::Task<void> DisplaySleepBlocker::releaseLater(platform::CancelToken token)
{
    // The blocker may be destroyed during the sleep, so nothing after the await may touch members
    // before self is checked. The clock is copied for the same reason.
    QPointer<DisplaySleepBlocker> self(this);
    const std::shared_ptr<platform::Clock> clock = m_clock;
    try {
        co_await clock->sleep(kReleaseDelay, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    self->m_pendingRelease.reset();
    if (self->m_holding)
        self->end();
}

} // namespace quorvel
