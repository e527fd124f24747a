#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "platform/async/SerialQueue.h"
#include "platform/defaults/Preference.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace czk {

// The clock and the timer of an external subtitle renderer: a serial queue of its own on which
// a 33 ms timer asks the native renderer for the picture at the media time, which it computes
// from the anchors the owner sets and the host clock. A picture that changed is handed to the
// owner's thread (the thread that made the ticker). The native renderer is used, and freed,
// only on the queue.
class ExternalSubtitleTicker : public std::enable_shared_from_this<ExternalSubtitleTicker> {
public:
    static constexpr double kTickSeconds = 0.033;
    // The subtitle sync offset (seconds; positive shows later).
    static inline const platform::Preference<double> kSyncOffset{QStringLiteral("subtitle.syncOffset")};

    // Renders at a time in milliseconds: a picture (owned by the caller) or null, and whether
    // what is shown changed.
    using Render = std::function<FFPixelBuffer *(qint64 ms, int *changed)>;

    // negativeTimes: whether a time before 0 (after the offset) is still rendered.
    ExternalSubtitleTicker(const QString &label, Render render, std::function<void()> release, bool negativeTimes,
                           std::shared_ptr<platform::Clock> clock);
    ~ExternalSubtitleTicker();

    void start();
    // Owner's thread: new anchors (the host clock read now), then a render at once.
    void sync(double mediaTime, double rate);
    // Owner's thread: no more ticks; the native renderer is freed on the queue after any tick
    // under way.
    void stop();

    // Owner's thread: receives each changed picture (an empty one clears the subtitle).
    std::function<void(PixelBufferRef)> onImage;
    // The time last asked of the native renderer (for tests and diagnostics).
    std::optional<qint64> lastRequestedTime() const;

private:
    void renderTick();

    QPointer<QObject> m_ownerContext;
    Render m_render;
    std::function<void()> m_release;
    const bool m_negativeTimes;
    const std::shared_ptr<platform::Clock> m_clock;
    std::atomic<bool> m_live{true};
    std::unique_ptr<platform::SerialQueue::Timer> m_timer;
    // Queue only.
    double m_anchorMediaTime = 0;
    double m_anchorHostTime = 0;
    double m_anchorRate = 0;
    std::atomic<qint64> m_lastRequested{std::numeric_limits<qint64>::min()};
    // Last, so that it is destroyed first: its pending work (the release) runs while the rest
    // still exists.
    platform::SerialQueue m_queue;
};

} // namespace czk
