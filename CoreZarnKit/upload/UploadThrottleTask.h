#pragma once

namespace czk {

// A transfer that the upload throttle can hold back and let go again.
class UploadThrottleTask {
public:
    virtual ~UploadThrottleTask() = default;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

} // namespace czk
