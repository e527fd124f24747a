#pragma once

namespace czk {

// One segment request in flight, as the transfer layer hands it to the download engine. The
// engine cancels it when the task stops; the speed limit suspends and resumes it. Main thread.
class DownloadSegmentRequest {
public:
    virtual ~DownloadSegmentRequest() = default;
    // Ends the request; its completion still arrives (as cancelled) later.
    virtual void cancel() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

} // namespace czk
