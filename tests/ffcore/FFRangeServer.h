// A loopback HTTP server for the cached reader: resources of any size whose bytes are
// computed from their offsets (nothing is stored), Range requests, and faults on demand:
// refused connections, 403, a size that changes, stalls, bodies that stop mid-block or
// trickle in, and a rate limit per connection. Faults belong to the resource from the start and can spare its first
// requests (a client's size probe), so that no test has to race a client to set them.
// It records every request. Used by the tests and the benchmark; no test framework inside.
#pragma once

#include "FFLoopbackListener.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fftest {

// Byte n of every generated resource, for any n.
uint8_t patternByte(int64_t offset);
void fillPattern(int64_t offset, uint8_t *out, size_t length);
bool matchesPattern(int64_t offset, const uint8_t *data, size_t length);

class RangeServer {
public:
    struct Faults {
        int spareFirst = 0;             // the first n requests see none of these faults
        int refuseNext = 0;             // close the next n connections without an answer
        bool forbidden = false;         // 403
        int64_t changedSize = -1;       // the size announced instead of the resource's
        bool stallBody = false;         // answer the headers, then send nothing
        int64_t dropAfter = -1;         // close the first response from each offset after this many body bytes
        int64_t trickleBytes = 0;       // send the body in steps of this many bytes
        std::chrono::microseconds trickleStep{0};
        std::function<void()> tricklePause; // between steps in place of sleeping trickleStep
        int64_t bytesPerSecond = 0;     // each response's body paced to this rate, as a CDN limits each connection
    };
    struct Request : HttpRequestHead {
        int64_t from = -1; // Range start, -1 without a Range header
    };

    RangeServer();
    RangeServer(const RangeServer &) = delete;
    RangeServer &operator=(const RangeServer &) = delete;

    void addResource(const std::string &path, int64_t size);
    void addResource(const std::string &path, int64_t size, Faults faults);
    std::string url(const std::string &pathAndQuery) const;
    std::vector<Request> requests() const;
    void clearRequests();
    int activeResponses() const { return m_active.load(); }
    int maxActiveResponses() const { return m_maxActive.load(); }
    int64_t bodyBytesSent() const { return m_bodyBytes.load(); }

private:
    struct Resource {
        int64_t size = 0;
        Faults faults;
        int served = 0;
        std::set<int64_t> dropped; // offsets whose first response was cut
    };
    void serve(int fd, const std::atomic<bool> &stop);

    mutable std::mutex m_lock;
    std::map<std::string, Resource> m_resources;
    std::vector<Request> m_requests;
    std::atomic<int> m_active{0};
    std::atomic<int> m_maxActive{0};
    std::atomic<int64_t> m_bodyBytes{0};
    LoopbackListener m_listener; // last: its threads end before the state above goes
};

} // namespace fftest
