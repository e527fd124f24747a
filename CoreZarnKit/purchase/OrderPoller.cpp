#include "CoreZarnKit/purchase/OrderPoller.h"

#include "CoreZarnKit/api/APIError.h"

#include <algorithm>

namespace czk {

OrderPoller::OrderPoller(Fetch fetch, std::shared_ptr<platform::Clock> clock) : m_fetch(std::move(fetch)), m_clock(std::move(clock)) {}

void OrderPoller::nudge()
{
    m_nudged = true;
    if (m_sleeper)
        m_sleeper->cancel();
}

void OrderPoller::cancel()
{
    m_cancelled = true;
    if (m_sleeper)
        m_sleeper->cancel();
}

QCoro::Task<OrderPollState> OrderPoller::poll(qint64 appId, qint64 orderId, double timeoutSeconds, Update onUpdate)
{
    using Kind = OrderPollState::Kind;
    const QDateTime start = m_clock->now();
    m_networkFailures = 0;
    if (m_cancelled)
        co_return OrderPollState{Kind::cancelled, {}};
    double interval = baseInterval;
    int cycles = 0;
    int notFound = 0;
    for (;;) {
        const double elapsed = static_cast<double>(start.msecsTo(m_clock->now())) / 1000.0;
        if (elapsed >= timeoutSeconds)
            co_return OrderPollState{Kind::expired, {}};
        std::optional<qint64> code;
        std::optional<OrderPollState> final;
        std::exception_ptr failure;
        try {
            code = co_await m_fetch(appId, orderId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (code) {
            m_networkFailures = 0;
            if (*code == 1)
                co_return OrderPollState{Kind::paid, {}};
            if (*code == 2)
                co_return OrderPollState{Kind::chargeFailed, {}};
            if (*code == -1)
                co_return OrderPollState{Kind::expired, {}};
            notFound = 0;
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const APIError &error) {
                if (error.isLoginExpired())
                    final = OrderPollState::failed(error.userMessage());
                else if (error.isCancelled())
                    final = OrderPollState{Kind::cancelled, {}};
                else if (error.kind() == APIError::Case::server && error.serverCode() == 1004)
                    interval = std::min(interval * 2, maxInterval);
                else if (error.kind() == APIError::Case::server && error.serverCode() == 1002) {
                    if (++notFound >= notFoundLimit)
                        final = OrderPollState{Kind::notFound, {}};
                } else if (++m_networkFailures >= maxNetworkFailures) {
                    final = OrderPollState::failed(error.userMessage());
                }
            } catch (const platform::CancellationError &) {
                final = OrderPollState{Kind::cancelled, {}};
            } catch (const std::exception &error) {
                if (platform::isCancellation(error))
                    final = OrderPollState{Kind::cancelled, {}};
                else if (++m_networkFailures >= maxNetworkFailures)
                    final = OrderPollState::failed(QString::fromUtf8(error.what()));
            } catch (...) {
                if (++m_networkFailures >= maxNetworkFailures)
                    final = OrderPollState::failed(QStringLiteral("unknown error"));
            }
        }
        if (final)
            co_return *final;
        if (onUpdate)
            onUpdate(OrderPollState{Kind::waiting, {}}, m_networkFailures);
        ++cycles;
        const double wait = cycles > fastCycles ? std::max(interval, slowInterval) : interval;
        if (m_cancelled)
            co_return OrderPollState{Kind::cancelled, {}};
        if (m_nudged) {
            m_nudged = false;
        } else {
            platform::CancelToken token;
            m_sleeper = token;
            bool interrupted = false;
            try {
                co_await m_clock->sleep(wait, token);
            } catch (const platform::CancellationError &) {
                interrupted = true;
            }
            m_sleeper.reset();
            // A nudge wakes the wait to query at once; a wait ended by anything else (cancel(),
            // the thread or the program ending, whose services may be gone) ends the poll.
            const bool nudged = m_nudged;
            m_nudged = false;
            if (m_cancelled || (interrupted && !nudged))
                co_return OrderPollState{Kind::cancelled, {}};
        }
        interval = wait;
    }
}

} // namespace czk
