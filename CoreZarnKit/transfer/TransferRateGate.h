#pragma once

#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "platform/async/Clock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// A speed limit's bucket shared by the threads that move the bytes and the thread that holds
// the transfers back: every piece of data asks it before it moves (admit), so the bytes that
// reach their end never run ahead of the limit, however late the holding thread learns of them.
// Any thread; times are the clock's.
class TransferRateGate {
public:
    explicit TransferRateGate(std::shared_ptr<platform::Clock> clock);

    // Bytes per second; below 1 means no limit (TransferRateBucket::setLimit: a debt is kept).
    void setLimit(qint64 bytesPerSecond);
    qint64 limit() const { return m_limit.load(); }
    // Whether `bytes` may move now; when they may, they are charged (TransferRateBucket::admit).
    bool admit(qint64 bytes);
    // Until when the debt holds every transfer back; nothing while none needs to wait.
    std::optional<TransferRateBucket::Instant> heldUntil();
    QDateTime now() const { return m_clock->now(); }

    // The bytes admitted so far, and the bucket (for tests and figures).
    qint64 admitted() const { return m_admitted.load(); }
    TransferRateBucket bucket() const;

private:
    std::shared_ptr<platform::Clock> m_clock;
    mutable std::mutex m_lock;
    TransferRateBucket m_bucket;
    std::atomic<qint64> m_limit{0};
    std::atomic<qint64> m_admitted{0};
};

} // namespace czk
