#pragma once

#include <functional>

namespace czk {

// Carries one request's reports of body bytes sent to the caller. Lives for one request, on the
// request's thread. (The uploader's throttle holds the body itself, before its bytes are sent.)
class SendProgressDelegate {
public:
    explicit SendProgressDelegate(std::function<void(qint64)> onBytesSent);

    // A report of the HTTP client: the body bytes sent so far, handed to onBytesSent.
    void bytesSent(qint64 totalSent);

private:
    std::function<void(qint64)> m_onBytesSent;
};

} // namespace czk
