/*
 * Holds queued pictures and moves them to the shown place once the control timebase reaches their
 * time. Nothing advances by itself: the queue moves only when a caller asks for readiness, the
 * current sample or the revision. The revision rises with a changed picture, filter or gravity, so
 * a reader can compare it to tell whether to draw again. The change handler and the request block
 * run outside the lock, which is not recursive, because either may call back into the layer.
 */
#include "CoreZarnKit/playback/FFDisplayLayer.h"

#include "CoreZarnKit/playback/FFTimebase.h"

namespace czk {

namespace {

constexpr double kRequestPollSeconds = 0.01;

} // namespace

FFDisplayLayer::FFDisplayLayer(bool showsFirstPictureAtOnce)
    : m_showFirst(showsFirstPictureAtOnce), m_showNextAtOnce(showsFirstPictureAtOnce)
{
}

FFDisplayLayer::~FFDisplayLayer()
{
    stopRequestingMediaData();
}

void FFDisplayLayer::setControlTimebase(std::shared_ptr<FFTimebase> timebase)
{
    {
        std::lock_guard lock(m_lock);
        m_timebase = std::move(timebase);
    }
    notify();
}

std::shared_ptr<FFTimebase> FFDisplayLayer::controlTimebase() const
{
    std::lock_guard lock(m_lock);
    return m_timebase;
}

// The caller holds the lock. Pictures already due are passed in one go and the last of them is
// shown: with times 10, 20 and 30 queued at tick 25, 20 is shown, 10 is dropped and the revision
// rises once. Without a timebase the time is 0.
bool FFDisplayLayer::advanceLocked()
{
    const qint64 now = m_timebase ? m_timebase->timeTicks() : 0;
    bool changed = false;
    while (!m_queue.empty() && m_queue.front().pts <= now) {
        m_shown = std::move(m_queue.front());
        m_queue.pop_front();
        changed = true;
    }
    // At the start or after a flush, a layer built to do so shows one picture before its time; the
    // flag then clears, and later ones wait for the clock.
    if (!changed && m_showNextAtOnce && !m_queue.empty()) {
        m_shown = std::move(m_queue.front());
        m_queue.pop_front();
        changed = true;
    }
    if (changed) {
        m_showNextAtOnce = false;
        ++m_revision;
    }
    return changed;
}

void FFDisplayLayer::enqueue(FFDisplaySample sample)
{
    bool first = false;
    {
        std::lock_guard lock(m_lock);
        // Behind a waiting picture the new one changes nothing the item waits for.
        first = m_queue.empty();
        // Pictures are not sorted and advancing looks only at the front, so they must come in time
        // order: a later one in front would hold back those behind it.
        m_queue.push_back(std::move(sample));
    }
    if (first)
        notify();
}

void FFDisplayLayer::flush()
{
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        // The shown picture stays until a new one takes its place.
        m_showNextAtOnce = m_showFirst;
    }
    notify();
}

void FFDisplayLayer::flushAndRemoveImage()
{
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        if (m_shown)
            ++m_revision;
        m_shown.reset();
        m_showNextAtOnce = m_showFirst;
    }
    notify();
}

bool FFDisplayLayer::isReadyForMoreMediaData()
{
    bool changed = false, ready = false;
    {
        std::lock_guard lock(m_lock);
        // Advancing first frees the places of pictures already due.
        changed = advanceLocked();
        ready = int(m_queue.size()) < kMaxQueued;
    }
    if (changed)
        notify();
    return ready;
}

void FFDisplayLayer::requestMediaDataWhenReady(platform::SerialQueue &queue, std::function<void()> block)
{
    stopRequestingMediaData();
    std::lock_guard lock(m_lock);
    m_request = std::move(block);
    m_requestQueue = &queue;
    // The reference is weak, so that the timer does not keep the layer alive.
    m_requestTimer = queue.startTimer(0, kRequestPollSeconds, [weak = weak_from_this()] {
        if (const auto layer = weak.lock())
            layer->poll();
    });
}

void FFDisplayLayer::poll()
{
    std::function<void()> request;
    {
        std::lock_guard lock(m_lock);
        // The copy keeps the block alive if the request is stopped while it runs.
        request = m_request;
    }
    if (request && isReadyForMoreMediaData())
        request();
}

void FFDisplayLayer::stopRequestingMediaData(const platform::SerialQueue &queue)
{
    {
        std::lock_guard lock(m_lock);
        if (m_requestQueue != &queue)
            return;
    }
    stopRequestingMediaData();
}

void FFDisplayLayer::stopRequestingMediaData()
{
    std::unique_ptr<platform::SerialQueue::Timer> timer;
    std::function<void()> request;
    {
        std::lock_guard lock(m_lock);
        m_requestQueue = nullptr;
        timer = std::move(m_requestTimer);
        request = std::move(m_request);
        m_request = nullptr;
    }
    // Outside the lock: what the block holds may come back here.
    timer.reset();
}

int FFDisplayLayer::queuedCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_queue.size());
}

std::optional<FFDisplaySample> FFDisplayLayer::currentSample(quint64 *revision)
{
    std::lock_guard lock(m_lock);
    // Advancing under the same lock makes the revision handed out match the sample.
    advanceLocked();
    if (revision)
        *revision = m_revision;
    return m_shown;
}

quint64 FFDisplayLayer::revision()
{
    std::lock_guard lock(m_lock);
    advanceLocked();
    return m_revision;
}

// This does not advance the queue, so a picture already due still counts as pending until another
// call moves it.
bool FFDisplayLayer::hasPending() const
{
    std::lock_guard lock(m_lock);
    return !m_queue.empty();
}

std::optional<qint64> FFDisplayLayer::nextPendingTime() const
{
    std::lock_guard lock(m_lock);
    return m_queue.empty() ? std::nullopt : std::optional<qint64>(m_queue.front().pts);
}

void FFDisplayLayer::setChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(handler);
}

void FFDisplayLayer::notify()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_onChange;
    }
    if (handler)
        handler();
}

void FFDisplayLayer::setFilters(std::optional<FFVideoFilters> filters)
{
    {
        std::lock_guard lock(m_lock);
        if (m_filters == filters)
            return;
        m_filters = filters;
        ++m_revision;
    }
    notify();
}

std::optional<FFVideoFilters> FFDisplayLayer::filters() const
{
    std::lock_guard lock(m_lock);
    return m_filters;
}

void FFDisplayLayer::setVideoGravity(FFVideoGravity gravity)
{
    {
        std::lock_guard lock(m_lock);
        if (m_gravity == gravity)
            return;
        m_gravity = gravity;
        ++m_revision;
    }
    notify();
}

FFVideoGravity FFDisplayLayer::videoGravity() const
{
    std::lock_guard lock(m_lock);
    return m_gravity;
}

} // namespace czk
