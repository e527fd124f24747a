#pragma once

#include "CoreZarnKit/purchase/OrderDraft.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {

// Follows one submitted payment until the service reports an outcome, the time limit passes
// or the caller gives up. Lives on the main thread; `poll` waits on the injected clock, and
// `nudge()` / `cancel()` wake the current wait through the poller's own token (the caller's
// token is never cancelled by it). One poll at a time; a new order takes a new poller.
class OrderPoller {
public:
    // The status query: the service's status code of the order (1 paid, 2 paid but not carried
    // out, -1 expired, anything else waiting); throws APIError or any other error.
    using Fetch = std::function<QCoro::Task<qint64>(qint64 appId, qint64 orderId)>;
    using Update = std::function<void(const OrderPollState &state, int networkFailures)>;

    static constexpr double baseInterval = 3;
    static constexpr int fastCycles = 3;
    static constexpr double slowInterval = 5;
    static constexpr double maxInterval = 15;
    static constexpr int notFoundLimit = 3;
    static constexpr int maxNetworkFailures = 10;
    static constexpr int unstableNetworkThreshold = 5;

    OrderPoller(Fetch fetch, std::shared_ptr<platform::Clock> clock);

    // Never throws; returns paid, chargeFailed, expired, notFound, cancelled or failed.
    QCoro::Task<OrderPollState> poll(qint64 appId, qint64 orderId, double timeoutSeconds, Update onUpdate = {});
    // Asks again at once: skips the current or the next wait.
    void nudge();
    // Ends the poll at its next check; sticky.
    void cancel();
    int networkFailures() const { return m_networkFailures; }

private:
    Fetch m_fetch;
    std::shared_ptr<platform::Clock> m_clock;
    bool m_cancelled = false;
    bool m_nudged = false;
    // The token of the wait in progress; cancelled by nudge() and cancel().
    std::optional<platform::CancelToken> m_sleeper;
    int m_networkFailures = 0;
};

} // namespace czk
