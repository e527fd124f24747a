#include "CoreZarnKit/support/LatestRequestGate.h"

namespace czk {

qint64 LatestRequestGate::next()
{
    std::lock_guard lock(m_lock);
    // Unsigned arithmetic wraps instead of overflowing.
    m_latestID = qint64(quint64(m_latestID) + 1);
    return m_latestID;
}

bool LatestRequestGate::isLatest(qint64 requestID) const
{
    std::lock_guard lock(m_lock);
    return requestID == m_latestID;
}

} // namespace czk
