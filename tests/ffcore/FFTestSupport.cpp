/*
 * Supports the tests with fixture access, a frame poller, a driver for virtual time and a scripted
 * HTTP server. VirtualWaits makes the wait clock virtual and moves it from its own thread,
 * following settings that a test may change while it runs. LoopbackServer answers each request by
 * the Route set for its path; its routes, request log and counters are shared between tests and
 * connections under its m_lock. Its waiting modes end on release, on the listener's stop or after
 * kStallGiveUp.
 */
#include "FFTestSupport.h"

#include "ffcore/support/FFWaitClock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fftest {

// The environment variable wins over the compiled-in root, so the fixtures can be taken from
// another source tree without a rebuild.
std::string fixturePath(const std::string &folder, const std::string &name)
{
    const char *root = getenv("QUORVEL_SOURCE_ROOT");
    return std::string(root ? root : QUORVEL_SOURCE_ROOT_FALLBACK) + "/tests/fixtures/" + folder + "/" + name;
}

// A file that cannot be opened gives an empty string and no error.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<uint8_t> readBytes(const std::string &path)
{
    const std::string text = readFile(path);
    return {text.begin(), text.end()};
}

// Appends whole copies of cbr.ts until the body holds at least 32 MiB, so it may run over by part
// of a copy. Timestamps start again at each join.
std::string longTransportStream()
{
    const std::string piece = readFile(mediaPath("cbr.ts"));
    std::string body;
    while (body.size() < 32u * 1024 * 1024)
        body += piece;
    return body;
}

VirtualWaits::VirtualWaits(Start start)
    : m_moving(start == Moving)
{
    // The clock turns virtual before the start time is read, so that elapsedMs subtracts two
    // virtual times. The thread comes last, when both are ready.
    ffcore_wait_clock_set_virtual(1);
    m_startNs = ffcore_wait_clock_ns();
    m_thread = std::thread([this] { drive(); });
}

VirtualWaits::~VirtualWaits()
{
    m_stop = true;
    // The driver must have ended before the clock turns real again, or it could still advance it.
    m_thread.join();
    ffcore_wait_clock_set_virtual(0);
}

void VirtualWaits::move()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_moving = true;
}

// While any watch is counted, each turn of drive adds stepMs; 0 switches this off.
void VirtualWaits::runFree(int64_t stepMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_freeStepNs = stepMs * 1000000;
}

// Time jumps to the end of the next pause only when at least this many threads are pausing.
void VirtualWaits::awaitPausing(int threads)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_quorum = threads;
}

// Keeps drive from moving time more than aheadMs past the moment progress last changed. progress
// is called on the driver thread without m_lock, so it must be fit for use from there.
void VirtualWaits::gate(std::function<int64_t()> progress, int64_t aheadMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_progress = std::move(progress);
    m_aheadNs = aheadMs * 1000000;
}

// Moves the clock from the calling thread at once, whatever the moving flag, the quorum or the
// gate say.
void VirtualWaits::advance(int64_t ms)
{
    ffcore_wait_clock_advance_to(ffcore_wait_clock_ns() + ms * 1000000);
}

int64_t VirtualWaits::elapsedMs() const
{
    return (ffcore_wait_clock_ns() - m_startNs) / 1000000;
}

// Each turn copies the settings, picks the furthest time that a pause or the free step asks for,
// lets the gate lower it and advances the clock.
void VirtualWaits::drive()
{
    constexpr auto kTurn = std::chrono::microseconds(200);
    // Real time, not virtual: after 5 s without a change the gate stops holding the clock back, so
    // stuck progress cannot freeze it for good.
    constexpr auto kGateGivesWay = std::chrono::seconds(5);
    int64_t seen = 0;
    // -1 means that no progress was seen yet, so the first value is recorded even if it is 0 like
    // seen.
    int64_t seenAt = -1;
    auto seenSince = std::chrono::steady_clock::now();
    while (!m_stop) {
        std::this_thread::sleep_for(kTurn);
        bool moving;
        int quorum;
        int64_t freeStep, ahead;
        std::function<int64_t()> progress;
        {
            // Copying under the lock lets progress() run without it, so a slow callback does not
            // block the setters.
            std::lock_guard<std::mutex> guard(m_lock);
            moving = m_moving;
            quorum = m_quorum;
            freeStep = m_freeStepNs;
            ahead = m_aheadNs;
            progress = m_progress;
        }
        if (!moving)
            continue;
        const int64_t now = ffcore_wait_clock_ns();
        int64_t target = now;
        if (ffcore_wait_clock_pause_count() >= quorum)
            target = std::max(target, ffcore_wait_clock_next_pause_end());
        if (freeStep > 0 && ffcore_wait_clock_watch_count() > 0)
            target = std::max(target, now + freeStep);
        if (progress) {
            const int64_t p = progress();
            if (seenAt < 0 || p != seen) {
                seen = p;
                seenAt = now;
                seenSince = std::chrono::steady_clock::now();
            }
            // If progress last changed at 2000 ms and may be 500 ms ahead, a target of 9000 ms
            // becomes 2500 ms. If that is already past, the clock stays where it is.
            if (std::chrono::steady_clock::now() - seenSince < kGateGivesWay)
                target = std::min(target, seenAt + ahead);
        }
        if (target > now)
            ffcore_wait_clock_advance_to(target);
    }
}

// Polls while the status is 2. After about 5 s it returns null with the status still at 2, so
// callers check the status; the pointer to it must not be null.
Pixbuf nextFrame(FFSession *s, double *time, int *status, FFVideoColor *color)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        FFPixelBuffer *b = ffcore_read_video_frame(s, time, status, color);
        if (*status != 2)
            return Pixbuf(b);
        if (std::chrono::steady_clock::now() > deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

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
        // The lookup drops the query, so /a.mp4?x=1 finds /a.mp4, while the log keeps the full
        // path. Without a '?' find gives npos and substr keeps everything.
        const auto it = m_routes.find(req.path.substr(0, req.path.find('?')));
        found = it != m_routes.end();
        // A copy, because the body is sent without the lock and setRoute may replace the route
        // meanwhile.
        if (found)
            route = it->second;
    }
    if (!found || route.mode == Mode::Forbidden) {
        sendEmptyAnswer(fd, found ? "403 Forbidden" : "404 Not Found", "", stop);
        return;
    }
    // Once stalls were released or timed out, a client that connects again is refused instead of
    // stalling once more.
    if (route.mode == Mode::StallAfter && gaveUp()) {
        sendEmptyAnswer(fd, "403 Forbidden", "", stop);
        return;
    }
    if (route.mode == Mode::Stall) {
        hold(fd, stop);
        return;
    }
    // A released request goes on to the normal answer below. One that times out or is stopped
    // returns without any answer and sets m_gaveUp.
    if (route.mode == Mode::Held) {
        std::unique_lock<std::mutex> guard(m_lock);
        ++m_heldRequests;
        const auto giveUp = std::chrono::steady_clock::now() + kStallGiveUp;
        while (!m_heldReleased && !stop && std::chrono::steady_clock::now() < giveUp)
            m_released.wait_for(guard, std::chrono::milliseconds(10));
        --m_heldRequests;
        if (!m_heldReleased) {
            m_gaveUp = true;
            return;
        }
    }
    const std::string &body = route.body;
    // Truncated shortens the size itself, so the head announces the shorter body. DropAfter and
    // StallAfter announce everything and fall short only when sending.
    const size_t size = route.mode == Mode::Truncated ? std::min(route.limit, body.size()) : body.size();
    size_t from = 0, to = size ? size - 1 : 0;
    bool ranged = false;
    const auto range = req.headers.find("range");
    if (range != req.headers.end() && range->second.rfind("bytes=", 0) == 0) {
        const std::string rangeText = range->second.substr(6);
        const size_t dash = rangeText.find('-');
        from = std::stoull(rangeText.substr(0, dash));
        // "bytes=100-" keeps the last byte as its end, while "bytes=100-199" sets it to 199, cut
        // to the body's last byte.
        if (dash + 1 < rangeText.size())
            to = std::min<size_t>(std::stoull(rangeText.substr(dash + 1)), size - 1);
        ranged = true;
        if (from >= size) {
            sendEmptyAnswer(fd, "416 Range Not Satisfiable", "Content-Range: bytes */" + std::to_string(size) + "\r\n", stop);
            return;
        }
    }
    // Both ends are inclusive: 100 to 199 is 100 bytes.
    const size_t length = to - from + 1;
    const std::string head = bodyAnswerHead(ranged, static_cast<int64_t>(from), static_cast<int64_t>(to),
                                            static_cast<int64_t>(size), route.contentType);
    if (!sendText(fd, head, stop))
        return;
    // The limit counts from the start of the body, not of the range. With a limit of 1000, a range
    // of 1000 bytes from 600 sends 400, and one from 1200 sends none.
    size_t sendLength = length;
    if (route.mode == Mode::DropAfter || route.mode == Mode::StallAfter)
        sendLength = from >= route.limit ? 0 : std::min(length, route.limit - from);
    // A range that ends within the limit is sent whole and finishes normally; only a shortened one
    // is held open.
    if (sendAll(fd, body.data() + from, sendLength, stop) && route.mode == Mode::StallAfter && sendLength < length)
        hold(fd, stop);
}

// Waits without sending. Whatever ends the wait, m_gaveUp is set and the others are woken, so one
// timeout ends all the holds.
void LoopbackServer::hold(int, const std::atomic<bool> &stop)
{
    std::unique_lock<std::mutex> guard(m_lock);
    ++m_holding;
    const auto giveUp = std::chrono::steady_clock::now() + kStallGiveUp;
    // The listener's stop is an atomic of its own: looked at every 10 ms.
    while (!m_gaveUp && !stop && std::chrono::steady_clock::now() < giveUp)
        m_released.wait_for(guard, std::chrono::milliseconds(10));
    m_gaveUp = true;
    --m_holding;
    m_released.notify_all();
}

int LoopbackServer::holding() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_holding;
}

bool LoopbackServer::gaveUp() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_gaveUp;
}

int LoopbackServer::heldRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_heldRequests;
}

// The flag stays set, so Held requests that come later do not wait either.
void LoopbackServer::releaseHeld()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_heldReleased = true;
    m_released.notify_all();
}

// Sets the same flag as a timeout. Held requests are not let go by it, since their loop looks at
// m_heldReleased.
void LoopbackServer::releaseStalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_gaveUp = true;
    m_released.notify_all();
}

} // namespace fftest
