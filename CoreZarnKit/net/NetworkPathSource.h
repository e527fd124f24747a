#pragma once

#include <functional>

namespace czk {

// Where a NetworkReachabilityMonitor learns about the computer's network path.
class NetworkPathSource {
public:
    // Whether the latest path is usable. May be called on any thread.
    using Handler = std::function<void(bool satisfied)>;

    virtual ~NetworkPathSource() = default;

    // Starts reporting: the current path first, then every change. A source may be started
    // again after cancel().
    virtual void start(Handler handler) = 0;
    // Stops reporting. When it returns the handler is not running and is never called again.
    virtual void cancel() = 0;
};

} // namespace czk
