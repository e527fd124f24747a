#pragma once

#include "CoreZarnKit/upload/UploadThrottle.h"

#include <functional>
#include <memory>

namespace czk {

// Carries one request's reports of body bytes sent to the caller and to the uploader's
// throttle. Lives for one request, on the request's thread.
class SendProgressDelegate {
public:
    SendProgressDelegate(std::function<void(qint64)> onBytesSent, std::shared_ptr<UploadThrottle> throttle);

    // A report of the HTTP client: the body bytes sent so far. Hands the total to onBytesSent,
    // then charges the throttle with the bytes sent since the previous report (which may
    // suspend the transfer).
    void bytesSent(qint64 totalSent, const std::shared_ptr<UploadThrottleTask> &task);

private:
    std::function<void(qint64)> m_onBytesSent;
    std::shared_ptr<UploadThrottle> m_throttle;
    qint64 m_lastTotal = 0;
};

} // namespace czk
