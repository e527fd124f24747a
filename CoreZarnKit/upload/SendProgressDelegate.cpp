#include "CoreZarnKit/upload/SendProgressDelegate.h"

namespace czk {

SendProgressDelegate::SendProgressDelegate(std::function<void(qint64)> onBytesSent)
    : m_onBytesSent(std::move(onBytesSent))
{
}

void SendProgressDelegate::bytesSent(qint64 totalSent)
{
    if (m_onBytesSent)
        m_onBytesSent(totalSent);
}

} // namespace czk
