// Helpers of the playback-core tests: fixture paths, a session holder, and a loopback
// HTTP server with Range support that can fail, stall or refuse on demand.
#pragma once

#include "ffcore/FFCore.h"

#include "FFLoopbackListener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fftest {

// A file of tests/fixtures/<folder> in the source tree.
std::string fixturePath(const std::string &folder, const std::string &name);
inline std::string mediaPath(const std::string &name) { return fixturePath("media", name); }
inline std::string discPath(const std::string &name) { return fixturePath("disc", name); }
std::string readFile(const std::string &path);
std::vector<uint8_t> readBytes(const std::string &path);
// media/cbr.ts over and over to 32 MiB: a transport stream about half of whose bytes are the
// packets of the streams played.
std::string longTransportStream();

struct SessionDeleter {
    void operator()(FFSession *s) const { ffcore_destroy(s); }
};
using Session = std::unique_ptr<FFSession, SessionDeleter>;
inline Session makeSession() { return Session(ffcore_create()); }

struct PixbufDeleter {
    void operator()(FFPixelBuffer *b) const { ffcore_pixbuf_release(b); }
};
using Pixbuf = std::unique_ptr<FFPixelBuffer, PixbufDeleter>;

// While this lives the core's wait clock is virtual, and a thread of this driver moves it:
// straight to the end of the earliest pause in progress (a retry, stagger or error pause of
// seconds ends at once in real terms), but never merely because real time passes. So a
// stall watchdog cannot mistake a thread that the machine did not schedule for a download
// that stopped, however loaded the machine is. Destroy it after whatever pauses on it.
class VirtualWaits {
public:
    enum Start { Moving, Held };
    explicit VirtualWaits(Start start = Moving);
    ~VirtualWaits();
    VirtualWaits(const VirtualWaits &) = delete;
    VirtualWaits &operator=(const VirtualWaits &) = delete;

    // A held driver starts moving the clock.
    void move();
    // Also moves the clock `stepMs` at each turn of the driver (about every 0.2 ms) while a
    // watch slice is in progress: for a watchdog that must see a wait come to nothing. The
    // time before the watch begins (an open, a reader not yet scheduled) takes none.
    void runFree(int64_t stepMs);
    // Moves the clock to a pause's end only while at least `threads` pauses are in
    // progress: when every worker of a download must be pausing, the time its connection
    // attempts take in between is none, and the timeline is the same on any machine.
    void awaitPausing(int threads);
    // Keeps the clock from getting more than `aheadMs` past the reading at which the
    // driver last saw `progress()` change; a progress that the machine has not yet
    // scheduled then holds time back. Unless `progress` stays unchanged for 5 s of real
    // time: the clock then runs again, so that a fault ends in a failure, not a hang.
    // `progress` runs on the driver's thread until the driver ends.
    void gate(std::function<int64_t()> progress, int64_t aheadMs);
    // Moves the clock by hand.
    void advance(int64_t ms);
    // Milliseconds of the wait clock since the driver began.
    int64_t elapsedMs() const;

private:
    void drive();

    std::mutex m_lock;
    bool m_moving = true;
    int64_t m_freeStepNs = 0;
    int m_quorum = 0;
    std::function<int64_t()> m_progress;
    int64_t m_aheadNs = 0;
    int64_t m_startNs = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Reads frames until status 0 (or a non-waiting status); waits for the reader up to 5 s.
Pixbuf nextFrame(FFSession *s, double *time, int *status, FFVideoColor *color = nullptr);

class LoopbackServer {
public:
    enum class Mode {
        Serve,      // whole resource, Range honoured
        Truncated,  // only the first `limit` bytes exist (an honest, shorter resource)
        Forbidden,  // 403
        Stall,      // accept, read the request, never answer: the connection is held as
                    // StallAfter's is (below)
        DropAfter,  // announce the whole resource, close after `limit` body bytes
        StallAfter, // announce the whole resource, send `limit` body bytes, then hold the
                    // connection open, sending nothing, until released or given up (below)
        Held        // read the request and answer nothing until releaseHeld(), then serve it
                    // as Serve does (given up as a held connection is, below)
    };
    struct Route {
        std::string body;
        Mode mode = Mode::Serve;
        size_t limit = 0;
        std::string contentType = "application/octet-stream";
    };
    using Request = HttpRequestHead;

    LoopbackServer();

    void setRoute(const std::string &path, Route route);
    std::string url(const std::string &path) const;
    std::vector<Request> requests() const;

    // A held connection is given up (closed) after this long, as a server gives up on a
    // client at last; from then on every request of a StallAfter route is refused (403). A
    // reader that waited for that is told by gaveUp(), and fails its test rather than hanging
    // it. A give-up bound only: far beyond any loaded machine, and no test times against it.
    static constexpr std::chrono::seconds kStallGiveUp{30};
    // Connections that StallAfter holds at this moment.
    int holding() const;
    bool gaveUp() const;
    // Closes the held connections, as a server that gives up at once.
    void releaseStalls();
    // Requests of Held routes waiting for their answer at this moment.
    int heldRequests() const;
    // Answers every Held request, waiting or still to come.
    void releaseHeld();

private:
    void serve(int fd, const std::atomic<bool> &stop);
    void hold(int fd, const std::atomic<bool> &stop);

    mutable std::mutex m_lock;
    std::condition_variable m_released;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
    int m_holding = 0;
    bool m_gaveUp = false;
    int m_heldRequests = 0;
    bool m_heldReleased = false;
    LoopbackListener m_listener; // last: its threads end before the state above goes
};

} // namespace fftest
