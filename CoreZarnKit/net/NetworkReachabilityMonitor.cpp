/*
 * Turns path updates into a connected flag, a signal and a delayed call after a reconnect. The
 * source's handler posts each update to the monitor's own thread, where handlePath() stores and
 * emits it and may launch settleThenNotify(), a coroutine that sleeps and then looks at the flag
 * again. Because the updates meet on that thread, the flags need no lock. The static
 * isConnectivityError() overloads stand apart and use no monitor state.
 */
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/NetworkInformationPathSource.h"
#include "platform/net/UrlError.h"

#include <QMetaObject>

#include <algorithm>
#include <array>

namespace czk {

namespace {

// The URL error codes that mean the network itself is unusable.
constexpr std::array kConnectivityCodes{
    platform::UrlErrorCode::timedOut,
    platform::UrlErrorCode::cannotFindHost,
    platform::UrlErrorCode::cannotConnectToHost,
    platform::UrlErrorCode::networkConnectionLost,
    platform::UrlErrorCode::dnsLookupFailed,
    platform::UrlErrorCode::resourceUnavailable,
    platform::UrlErrorCode::notConnectedToInternet,
    platform::UrlErrorCode::internationalRoamingOff,
    platform::UrlErrorCode::callIsActive,
    platform::UrlErrorCode::dataNotAllowed,
    platform::UrlErrorCode::secureConnectionFailed,
};

} // namespace

NetworkReachabilityMonitor::NetworkReachabilityMonitor(QObject *parent)
    : NetworkReachabilityMonitor(std::make_unique<NetworkInformationPathSource>(), platform::SystemClock::shared(),
                                 parent)
{
}

NetworkReachabilityMonitor::NetworkReachabilityMonitor(std::unique_ptr<NetworkPathSource> source,
                                                       std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_clock(std::move(clock))
{
}

NetworkReachabilityMonitor::~NetworkReachabilityMonitor()
{
    m_lifetime.cancel();
    // After cancel() no handler call is running or will run, so none can post to a dead object;
    // updates already posted are dropped with the object.
    m_source->cancel();
}

void NetworkReachabilityMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    m_source->start([this](bool satisfied) {
        // Queued even if the source reports on the monitor's own thread, so slots and callbacks
        // never run inside the source's handler call, where the source may hold its lock.
        QMetaObject::invokeMethod(this, [this, satisfied] { handlePath(satisfied); }, Qt::QueuedConnection);
    });
}

// An update posted before the stop can still reach handlePath() afterwards, and an open settling
// window runs to its end. m_hasInitialPath is kept, so after a restart a usable update that
// follows a loss counts as a return.
void NetworkReachabilityMonitor::stop()
{
    if (!m_started)
        return;
    m_source->cancel();
    m_started = false;
}

void NetworkReachabilityMonitor::handlePath(bool satisfied)
{
    const bool previous = m_isConnected;
    m_isConnected = satisfied;
    // A slot connected to the signal may delete the monitor, so members are touched after the emit
    // only if this guard is still set.
    QPointer<NetworkReachabilityMonitor> self(this);
    emit isConnectedChanged(satisfied);
    if (!self)
        return;
    // Updates true, false, true open a window at the third one, where previous is false and
    // satisfied is true. A repeated true finds previous already true and opens none.
    if (m_hasInitialPath && satisfied && !previous && !m_reconnectPending) {
        m_reconnectPending = true;
        // The returned task is not awaited: QCoro starts it at once, and it goes on after the task
        // object is dropped.
        settleThenNotify(self, m_clock, m_lifetime);
    }
    m_hasInitialPath = true;
}

// Static, with parameters taken by value: the coroutine frame keeps its own clock and token, so
// the wait can finish after the monitor is destroyed.
QCoro::Task<void> NetworkReachabilityMonitor::settleThenNotify(QPointer<NetworkReachabilityMonitor> monitor,
                                                               std::shared_ptr<platform::Clock> clock,
                                                               platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kReconnectSettleSeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // Only the monitor's end cancels the wait; the check below then finds it gone.
    }
    if (!monitor)
        co_return;
    // Cleared even when the path is down now, or no later return could open a window. With a
    // window opened at 0 s, a loss at 0.5 s and a return at 1.0 s still give one call, at 1.2 s.
    monitor->m_reconnectPending = false;
    if (monitor->m_isConnected && monitor->m_onBecameReachable) {
        // A copy: the callback may replace itself.
        const auto callback = monitor->m_onBecameReachable;
        callback();
    }
}

bool NetworkReachabilityMonitor::isConnectivityError(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return apiError->kind() == APIError::Case::network;
    if (const auto *networkError = dynamic_cast<const platform::NetworkError *>(&error))
        return std::find(kConnectivityCodes.begin(), kConnectivityCodes.end(), networkError->code())
            != kConnectivityCodes.end();
    return false;
}

// Rethrows to recover the exception's dynamic type for the other overload. A null pointer, or a
// thrown object that is not a std::exception, answers false.
bool NetworkReachabilityMonitor::isConnectivityError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isConnectivityError(e);
    } catch (...) {
        return false;
    }
}

} // namespace czk
