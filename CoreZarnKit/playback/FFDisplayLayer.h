#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "CoreZarnKit/playback/ToneMapLookupTable.h"
#include "platform/async/SerialQueue.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

class FFTimebase;

// One picture handed to a display layer, stamped with its presentation time.
struct FFDisplaySample {
    PixelBufferRef picture;
    qint64 pts = 0;       // 90 kHz ticks of the control timebase
    qint64 duration = -1; // ticks; -1 when unknown
    // For an HDR picture shown through the GPU: the table that maps its Y'CbCr to BT.709.
    std::shared_ptr<const ToneMapLookupTable> toneMap;
};

// The colour filters of the picture: colour controls, hue and gamma, as the player sets them.
struct FFVideoFilters {
    double brightness = 0; // added, -1...1
    double contrast = 1;   // around mid grey
    double saturation = 1;
    double hueRadians = 0; // rotation of the chroma
    double gamma = 1;      // output = input ^ gamma
    bool operator==(const FFVideoFilters &) const = default;
};

enum class FFVideoGravity { resizeAspect, resizeAspectFill, resize };

// A display layer without a screen: the queue of pictures that a playback session enqueues,
// shown against a control timebase by the video item (FFVideoView) that draws it. The picture
// on show is the newest one whose time has come; older ones are dropped. A picture stays on
// show until a later one is due, the layer is flushed with its image removed, or (a subtitle
// layer too) replaced. The picture layer shows the first picture after creation or a flush at
// once, even before its time, so that a paused seek shows where it landed.
//
// The session registers a request block that the layer runs on the session's queue whenever
// it can take more pictures (it checks every 10 ms while registered). Held by shared_ptr;
// every member is safe from any thread.
class FFDisplayLayer : public std::enable_shared_from_this<FFDisplayLayer> {
public:
    // Pictures waiting for their time. The session feeds the layer from its own queue every
    // 10 ms and as each picture is decoded, so a few cover even 60 fps; every one more is a
    // decoded picture held.
    static constexpr int kMaxQueued = 4;

    explicit FFDisplayLayer(bool showsFirstPictureAtOnce);
    ~FFDisplayLayer();
    FFDisplayLayer(const FFDisplayLayer &) = delete;
    FFDisplayLayer &operator=(const FFDisplayLayer &) = delete;

    void setControlTimebase(std::shared_ptr<FFTimebase> timebase);
    std::shared_ptr<FFTimebase> controlTimebase() const;

    void enqueue(FFDisplaySample sample);
    // Drops the queued pictures; the one on show stays.
    void flush();
    // Drops the queued pictures and the one on show.
    void flushAndRemoveImage();
    bool isReadyForMoreMediaData();
    void requestMediaDataWhenReady(platform::SerialQueue &queue, std::function<void()> block);
    void stopRequestingMediaData();
    // Stops only a registration made from `queue`: a session that closes late leaves the
    // request of the session that replaced it alone.
    void stopRequestingMediaData(const platform::SerialQueue &queue);
    int queuedCount() const;

    // The video item's side: moves to the picture due now and answers it (none before the
    // first and after a removal), with the revision of what is shown.
    std::optional<FFDisplaySample> currentSample(quint64 *revision = nullptr);
    // Moves to the picture due now and answers the revision of what is shown: it changes with
    // every picture put on show, a removal, the filters and the gravity, and only then, so the
    // item draws when it differs from the revision it drew last.
    quint64 revision();
    // Whether later pictures wait for their time, and the time of the next of them.
    bool hasPending() const;
    std::optional<qint64> nextPendingTime() const;
    // Called on the changing thread whenever what is shown or the time of the next picture may
    // have changed. Queueing a picture behind one that is already waiting calls nothing: the
    // item already waits for the earlier one.
    void setChangeHandler(std::function<void()> handler);

    void setFilters(std::optional<FFVideoFilters> filters);
    std::optional<FFVideoFilters> filters() const;
    void setVideoGravity(FFVideoGravity gravity);
    FFVideoGravity videoGravity() const;

private:
    // Under m_lock: moves to the picture due now; true when the shown one changed.
    bool advanceLocked();
    void notify();
    void poll();

    const bool m_showFirst;
    mutable std::mutex m_lock;
    std::shared_ptr<FFTimebase> m_timebase;
    std::deque<FFDisplaySample> m_queue;
    std::optional<FFDisplaySample> m_shown;
    quint64 m_revision = 0;
    bool m_showNextAtOnce;
    std::function<void()> m_onChange;
    std::function<void()> m_request;
    const platform::SerialQueue *m_requestQueue = nullptr;
    std::unique_ptr<platform::SerialQueue::Timer> m_requestTimer;
    std::optional<FFVideoFilters> m_filters;
    FFVideoGravity m_gravity = FFVideoGravity::resizeAspect;
};

} // namespace czk
