#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/HDRToneMapper.h"
#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "CoreZarnKit/player/EngineState.h"
#include "ffcore/FFCore.h"
#include "platform/async/SerialQueue.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace czk {

// The picture side of a playback session: reads decoded pictures from the core into a queue of
// its own and hands them on to the picture layer while the layer has room (HDR ones with their
// tone-mapping table), and knows when the first picture after opening is shown and when the
// pictures have ended. The pump and the layer's requests run on the session's playback queue;
// the published values (the counts, the times, the pixel size) are read from any thread.
class FFVideoPump {
public:
    // Decoded pictures waiting for the layer: at most 24, and of large pictures no more than
    // fill kMaxQueuedBytes (every one held is resident memory: 3 MB at 1080p, 12 MB at 4K), but
    // never fewer than kMinQueuedFrames. 1080p gets 8, 720p 18.
    static constexpr int kMaxQueuedFrames = 24;
    static constexpr int kMinQueuedFrames = 4;
    static constexpr qint64 kMaxQueuedBytes = qint64(24) << 20;
    static int queueLimitFor(qint64 pictureBytes);

    // What the pump takes from its session, on the playback queue. The events are the session's
    // to carry to its owner.
    class Host {
    public:
        virtual ~Host() = default;
        // The open core, or none.
        virtual FFSession *core() const = 0;
        virtual bool cancelled() const = 0;
        // A seek has been asked and not yet begun: the pump stops reading ahead for it.
        virtual bool seekWaiting() const = 0;
        // The picture of a seek is still awaited.
        virtual bool awaitingSeek() const = 0;
        virtual void firstPictureShown(double time) = 0;
        // Every picture handed to the layer.
        virtual void pictureShown() = 0;
        virtual void unmappedHDRPicture() = 0;
        // Decoding failed, of that kind, in the core's words; the pictures end here.
        virtual void decodeFailed(const EngineFailure &failure, const QString &message) = 0;
        // The last picture has gone to the layer.
        virtual void videoEnded(double lastTime) = 0;
    };

    FFVideoPump(Host &host, std::shared_ptr<FFDisplayLayer> layer, platform::SerialQueue &queue);

    // Playback queue.
    void opened(bool hasVideo, double fps);
    // As many reads as fill the queue, each picture handed on while the layer has room.
    void pump();
    // The layer asks for more: the queued pictures go to it while it has room.
    void drain();
    // Drops every picture decoded so far (the one on show stays); decoding may go on.
    void drop();
    // Drops the queue only (the session is closing).
    void clear();
    // After a seek or a switch: the pictures start again at `t`.
    void restartAt(double t);
    bool firstPictureShown() const { return m_firstFrameSent; }
    double lastTime() const { return m_lastVideoPts; }
    int queued() const { return int(m_videoQueue.size()); }

    // Any thread.
    bool hasStream() const { return m_hasVideoStream.load(); }
    bool isHardwareDecoded() const { return m_videoIsHW.load(); }
    double fps() const { return m_videoFPS.load(); }
    double bufferedTime() const { return m_bufferedVideoPts.load(); }
    int queueCount() const { return m_videoQueueCount.load(); }
    int queueLimit() const { return m_videoQueueLimit.load(); }
    std::pair<int, int> pixelSize() const;

private:
    struct QueuedFrame {
        PixelBufferRef picture;
        double time = 0;
        FFVideoColor color{};
    };

    void enqueue(QueuedFrame frame);
    void publishCount();

    Host &m_host;
    const std::shared_ptr<FFDisplayLayer> m_layer;
    platform::SerialQueue &m_queue;

    // Playback queue.
    std::pair<int, int> m_formatSize{0, 0};
    bool m_firstFrameSent = false;
    double m_lastVideoPts = 0;
    std::vector<QueuedFrame> m_videoQueue;
    bool m_videoDecodeEOF = false;
    std::unique_ptr<HDRToneMapper> m_toneMapper;
    bool m_toneMapperTried = false;
    bool m_unmappedHDRReported = false;

    // Published to other threads.
    std::atomic<bool> m_hasVideoStream{false};
    std::atomic<bool> m_videoIsHW{false};
    std::atomic<double> m_videoFPS{0};
    std::atomic<double> m_bufferedVideoPts{0};
    std::atomic<int> m_videoQueueCount{0};
    std::atomic<int> m_videoQueueLimit{kMaxQueuedFrames};
    mutable std::mutex m_pixelSizeLock;
    std::pair<int, int> m_videoPixelSize{0, 0};
};

} // namespace czk
