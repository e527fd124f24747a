#include "FFTestSupport.h"

#include "ffcore/support/FFWaitClock.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>

namespace fftest {

std::string mediaPath(const std::string &name)
{
    const char *root = getenv("QUORVEL_SOURCE_ROOT");
    return std::string(root ? root : QUORVEL_SOURCE_ROOT_FALLBACK) + "/tests/fixtures/media/" + name;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

FastWaits::FastWaits(double scale)
{
    ffcore_set_wait_clock_scale(scale);
}

FastWaits::~FastWaits()
{
    ffcore_set_wait_clock_scale(1);
}

Pixbuf nextFrame(FFSession *s, double *time, int *status, FFVideoColor *color)
{
    for (int i = 0; i < 1000; ++i) {
        FFPixelBuffer *b = ffcore_read_video_frame(s, time, status, color);
        if (*status != 2)
            return Pixbuf(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

namespace {

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LoopbackServer::LoopbackServer()
    : m_listener([this](int fd, const std::atomic<bool> &stop) { serve(fd, stop); })
{
}

void LoopbackServer::setRoute(const std::string &path, Route route)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_routes[path] = std::move(route);
}

std::string LoopbackServer::url(const std::string &path) const
{
    return m_listener.url(path);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LoopbackServer::serve(int fd, const std::atomic<bool> &stop)
{
    Request req;
    if (!readRequestHead(fd, stop, req))
        return;
    Route route;
    bool found;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(req);
        const auto it = m_routes.find(req.path.substr(0, req.path.find('?')));
        found = it != m_routes.end();
        if (found)
            route = it->second;
    }
    if (!found || route.mode == Mode::Forbidden) {
        const std::string status = found ? "403 Forbidden" : "404 Not Found";
        const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(fd, answer.data(), answer.size());
        return;
    }
    if (route.mode == Mode::Stall) {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    const std::string &body = route.body;
    const size_t size = route.mode == Mode::Truncated ? std::min(route.limit, body.size()) : body.size();
    size_t from = 0, to = size ? size - 1 : 0;
    bool ranged = false;
    const auto range = req.headers.find("range");
    if (range != req.headers.end() && range->second.rfind("bytes=", 0) == 0) {
        const std::string spec = range->second.substr(6);
        const size_t dash = spec.find('-');
        from = std::stoull(spec.substr(0, dash));
        if (dash + 1 < spec.size())
            to = std::min<size_t>(std::stoull(spec.substr(dash + 1)), size - 1);
        ranged = true;
        if (from >= size) {
            const std::string answer = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size)
                                       + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sendAll(fd, answer.data(), answer.size());
            return;
        }
    }
    const size_t length = to - from + 1;
    std::string answer = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    answer += "Content-Type: " + route.contentType + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
    answer += "Content-Length: " + std::to_string(length) + "\r\n";
    if (ranged)
        answer += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size) + "\r\n";
    answer += "\r\n";
    if (!sendAll(fd, answer.data(), answer.size()))
        return;
    size_t sendLength = length;
    if (route.mode == Mode::DropAfter)
        sendLength = from >= route.limit ? 0 : std::min(length, route.limit - from);
    sendAll(fd, body.data() + from, sendLength);
}

} // namespace fftest
