// Helpers of the playback-core tests: fixture paths, a session holder, and a loopback
// HTTP server with Range support that can fail, stall or refuse on demand.
#pragma once

#include "ffcore/FFCore.h"

#include "FFLoopbackListener.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fftest {

std::string mediaPath(const std::string &name);
std::string readFile(const std::string &path);

struct SessionDeleter {
    void operator()(FFSession *s) const { ffcore_destroy(s); }
};
using Session = std::unique_ptr<FFSession, SessionDeleter>;
inline Session makeSession() { return Session(ffcore_create()); }

struct PixbufDeleter {
    void operator()(FFPixelBuffer *b) const { ffcore_pixbuf_release(b); }
};
using Pixbuf = std::unique_ptr<FFPixelBuffer, PixbufDeleter>;

// The core's retry pauses and watchdogs run `scale` times faster while this lives.
struct FastWaits {
    explicit FastWaits(double scale);
    ~FastWaits();
    FastWaits(const FastWaits &) = delete;
    FastWaits &operator=(const FastWaits &) = delete;
};

// Reads frames until status 0 (or a non-waiting status); waits for the reader up to ~2 s.
Pixbuf nextFrame(FFSession *s, double *time, int *status, FFVideoColor *color = nullptr);

class LoopbackServer {
public:
    enum class Mode {
        Serve,      // whole resource, Range honoured
        Truncated,  // only the first `limit` bytes exist (an honest, shorter resource)
        Forbidden,  // 403
        Stall,      // accept, read the request, never answer
        DropAfter   // announce the whole resource, close after `limit` body bytes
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

private:
    void serve(int fd, const std::atomic<bool> &stop);

    mutable std::mutex m_lock;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
    LoopbackListener m_listener; // last: its threads end before the state above goes
};

} // namespace fftest
