/*
 * Works out the media time from the last anchors on a private queue, asks the render callback for
 * a picture and posts a changed one to the thread that built the ticker. The anchors are set by
 * sync() and used by renderTick() only on that queue, so they need no lock; m_live and
 * m_lastRequested are atomic because other threads use them too. The ticker must be held by a
 * shared_ptr before start() or sync(), since both hand the queue a weak reference.
 */
#include "CoreZarnKit/playback/ExternalSubtitleTicker.h"

#include "platform/async/Clock.h"
#include "platform/async/ThreadContext.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/numeric/SaturatingCast.h"

#include <cmath>

namespace czk {

namespace {

double hostSeconds(const platform::Clock &clock)
{
    return double(clock.monotonic().count()) / 1e9;
}

} // namespace

ExternalSubtitleTicker::ExternalSubtitleTicker(const QString &label, Render render, std::function<void()> release,
                                               bool negativeTimes, std::shared_ptr<platform::Clock> clock)
    : m_ownerContext(platform::currentThreadContext()), m_render(std::move(render)), m_release(std::move(release)),
      m_negativeTimes(negativeTimes), m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_queue(label)
{
}

ExternalSubtitleTicker::~ExternalSubtitleTicker()
{
    stop();
}

void ExternalSubtitleTicker::start()
{
    m_timer = m_queue.startTimer(0, kTickSeconds, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->renderTick();
    });
}

void ExternalSubtitleTicker::sync(double mediaTime, double rate)
{
    // Read here, so that the time it takes to reach the queue does not shift the anchor.
    const double host = hostSeconds(*m_clock);
    m_queue.async([weak = weak_from_this(), mediaTime, rate, host] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_anchorMediaTime = mediaTime;
        self->m_anchorHostTime = host;
        self->m_anchorRate = rate;
        self->renderTick();
    });
}

void ExternalSubtitleTicker::stop()
{
    m_timer.reset();
    // The exchange lets only the first call queue the release; a later stop(), such as the
    // destructor's, does not queue it again.
    if (!m_live.exchange(false))
        return;
    m_queue.async([release = std::move(m_release)] {
        if (release)
            release();
    });
}

std::optional<qint64> ExternalSubtitleTicker::lastRequestedTime() const
{
    // The lowest qint64 marks that no render has been asked for yet.
    const qint64 t = m_lastRequested.load();
    return t == std::numeric_limits<qint64>::min() ? std::nullopt : std::optional<qint64>(t);
}

void ExternalSubtitleTicker::renderTick()
{
    if (!m_live)
        return;
    double t = m_anchorMediaTime;
    // Between syncs the time runs on from the anchor; a rate of 0 or less holds it. With media 10
    // s anchored at host 100 s and rate 2, host 100.5 s gives 11 s.
    if (m_anchorRate > 0)
        t += (hostSeconds(*m_clock) - m_anchorHostTime) * m_anchorRate;
    const double s = t - kSyncOffset.read(platform::UserDefaults::standard());
    if (m_negativeTimes ? !std::isfinite(s) : (std::isnan(s) || s < 0))
        return;
    const qint64 ms = platform::saturatingToInt64(s * 1000);
    m_lastRequested = ms;
    int changed = 0;
    PixelBufferRef picture = PixelBufferRef::adopt(m_render(ms, &changed));
    if (!changed)
        return;
    platform::postTo(m_ownerContext.data(), [weak = weak_from_this(), picture = std::move(picture)] {
        // A picture posted just before the owner stopped the ticker is dropped: the render
        // queue's own reference can keep the ticker alive a moment past the stop.
        const auto self = weak.lock();
        if (self && self->m_live && self->onImage)
            self->onImage(picture);
    });
}

} // namespace czk
