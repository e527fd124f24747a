/*
 * Answers HTTP range requests with bytes computed from their offsets, spoiling answers as a
 * resource's faults ask. The listener hands a connection to serve(), which reads one request head,
 * records it and picks the faults under m_lock, then sends from its own copy without the lock.
 * Served counts, remaining refusals and cut offsets stay in m_resources, so they carry over
 * between connections. A receiver checks its data with matchesPattern(), which regenerates the
 * same bytes.
 */
#include "FFRangeServer.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace fftest {

namespace {

uint64_t word(uint64_t w)
{
    uint64_t v = w * 0x9E3779B97F4A7C15ULL;
    return v ^ (v >> 29);
}

} // namespace

uint8_t patternByte(int64_t offset)
{
    const uint64_t n = static_cast<uint64_t>(offset);
    return static_cast<uint8_t>(word(n / 8) >> (8 * (n % 8)));
}

// Equals patternByte() for each byte, but computes whole words where it can. With offset 5 and
// length 20, single bytes cover 5 to 7, two words cover 8 to 23, and the tail writes byte 24.
void fillPattern(int64_t offset, uint8_t *out, size_t length)
{
    size_t i = 0;
    while (i < length && (offset + static_cast<int64_t>(i)) % 8 != 0) {
        out[i] = patternByte(offset + static_cast<int64_t>(i));
        ++i;
    }
    uint64_t w = static_cast<uint64_t>(offset + static_cast<int64_t>(i)) / 8;
    for (; i + 8 <= length; i += 8, ++w) {
        const uint64_t v = word(w);
        memcpy(out + i, &v, 8); // little-endian, as patternByte reads it
    }
    for (; i < length; ++i)
        out[i] = patternByte(offset + static_cast<int64_t>(i));
}

bool matchesPattern(int64_t offset, const uint8_t *data, size_t length)
{
    std::vector<uint8_t> expected(length);
    fillPattern(offset, expected.data(), length);
    return memcmp(expected.data(), data, length) == 0;
}

// m_listener is initialised last, being declared last, so the lock and maps exist before serve()
// can run.
RangeServer::RangeServer()
    : m_listener([this](int fd, const std::atomic<bool> &stop) { serve(fd, stop); })
{
}

void RangeServer::addResource(const std::string &path, int64_t size)
{
    addResource(path, size, Faults{});
}

void RangeServer::addResource(const std::string &path, int64_t size, Faults faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Adding a path again replaces its entry, which also resets the served count and the cut
    // offsets.
    m_resources[path] = Resource{size, std::move(faults), 0, {}};
}

std::string RangeServer::url(const std::string &pathAndQuery) const
{
    return m_listener.url(pathAndQuery);
}

std::vector<RangeServer::Request> RangeServer::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void RangeServer::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

void RangeServer::serve(int fd, const std::atomic<bool> &stop)
{
    Request req;
    if (!readRequestHead(fd, stop, req))
        return;
    const auto range = req.headers.find("range");
    // stoll stops at the dash: "bytes=500-999" gives 500. The end is ignored, and the body runs to
    // the end of the resource.
    if (range != req.headers.end() && range->second.rfind("bytes=", 0) == 0)
        req.from = std::stoll(range->second.substr(6));

    Resource res;
    bool found = false;
    bool drop = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Recorded before any fault applies, so refused connections are listed too.
        m_requests.push_back(req);
        const auto it = m_resources.find(req.path.substr(0, req.path.find('?')));
        if (it != m_resources.end()) {
            found = true;
            Faults &faults = it->second.faults;
            // With spareFirst 2, the requests that find served at 0 and 1 are spared; the third
            // meets the faults.
            const bool spared = it->second.served++ < faults.spareFirst;
            if (!spared && faults.refuseNext > 0) {
                faults.refuseNext--;
                return; // the connection closes without an answer
            }
            res = it->second;
            if (spared)
                res.faults = Faults{};
            else if (faults.dropAfter >= 0)
                drop = it->second.dropped.insert(req.from >= 0 ? req.from : 0).second;
        }
    }
    if (!found || res.faults.forbidden) {
        sendEmptyAnswer(fd, found ? "403 Forbidden" : "404 Not Found", "", stop);
        return;
    }
    const int64_t size = res.faults.changedSize >= 0 ? res.faults.changedSize : res.size;
    const int64_t from = req.from >= 0 ? req.from : 0;
    if (from >= size && size > 0) {
        sendEmptyAnswer(fd, "416 Range Not Satisfiable", "Content-Range: bytes */" + std::to_string(size) + "\r\n", stop);
        return;
    }
    const int64_t length = size - from;
    if (!sendText(fd, bodyAnswerHead(req.from >= 0, from, size - 1, size, "application/octet-stream"), stop))
        return;

    const int active = ++m_active;
    int seen = m_maxActive.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored a maximum at
    // least as high.
    while (active > seen && !m_maxActive.compare_exchange_weak(seen, active)) {
    }
    // Lowers the count on every way out below, early returns included.
    struct Leave {
        std::atomic<int> &active;
        ~Leave() { --active; }
    } leave{m_active};

    if (res.faults.stallBody) {
        // Polls in 20 ms slices so that a stop is noticed; bytes the client sends meanwhile are
        // discarded.
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char c;
                if (recv(fd, &c, 1, MSG_DONTWAIT) == 0)
                    return; // the client went away
            }
        }
        return;
    }
    int64_t limit = length;
    // The head has already gone out for the full length, so the client can tell that the body was
    // cut.
    if (drop)
        limit = std::min(limit, res.faults.dropAfter);
    const int64_t paced = res.faults.bytesPerSecond;
    // Trickling sets the step even when a rate is given. At 131072 bytes per second without
    // trickling, the second 65536-byte chunk leaves at 0.5 s.
    const int64_t step = res.faults.trickleBytes > 0 ? res.faults.trickleBytes : paced > 0 ? 65536 : 1048576;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(step, 1048576)));
    const auto paceStart = std::chrono::steady_clock::now();
    int64_t sent = 0;
    while (sent < limit && !stop) {
        // Against the clock from the start, so that late wake-ups do not lower the rate.
        if (paced > 0)
            std::this_thread::sleep_until(paceStart + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                          std::chrono::duration<double>(static_cast<double>(sent) / paced)));
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(chunk.size()), limit - sent));
        fillPattern(from + sent, chunk.data(), n);
        if (!sendAll(fd, chunk.data(), n, stop))
            return;
        sent += static_cast<int64_t>(n);
        m_bodyBytes += static_cast<int64_t>(n);
        // Runs after the last step too, with m_lock free, so the callback may call requests().
        if (res.faults.trickleBytes > 0 && res.faults.tricklePause)
            res.faults.tricklePause();
        else if (res.faults.trickleBytes > 0)
            std::this_thread::sleep_for(res.faults.trickleStep);
    }
    if (sent < length)
        shutdown(fd, SHUT_RDWR); // a body that ends mid-way
}

} // namespace fftest
