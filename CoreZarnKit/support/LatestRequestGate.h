#pragma once

#include <QtGlobal>

#include <mutex>

namespace czk {

// Hands out increasing request numbers and answers whether a number is still the newest, so
// that work for a superseded request can drop its result. Numbers start at 1 and wrap around
// at the end of the 64-bit range. Safe from any number of threads; isLatest answers for the
// moment of the call only.
class LatestRequestGate {
public:
    LatestRequestGate() = default;
    LatestRequestGate(const LatestRequestGate &) = delete;
    LatestRequestGate &operator=(const LatestRequestGate &) = delete;

    qint64 next();
    bool isLatest(qint64 requestID) const;

private:
    mutable std::mutex m_lock;
    // The number handed out last; 0 before the first.
    qint64 m_latestID = 0;
};

} // namespace czk
