#include "CoreZarnKit/upload/SendProgressDelegate.h"

#include <algorithm>

namespace czk {

SendProgressDelegate::SendProgressDelegate(std::function<void(qint64)> onBytesSent,
                                           std::shared_ptr<UploadThrottle> throttle)
    : m_onBytesSent(std::move(onBytesSent)), m_throttle(std::move(throttle))
{
}

void SendProgressDelegate::bytesSent(qint64 totalSent, const std::shared_ptr<UploadThrottleTask> &task)
{
    const qint64 sinceLast = std::max<qint64>(0, totalSent - m_lastTotal);
    m_lastTotal = std::max(m_lastTotal, totalSent);
    if (m_onBytesSent)
        m_onBytesSent(totalSent);
    if (m_throttle)
        m_throttle->charge(sinceLast, task);
}

} // namespace czk
