#pragma once

#include "CoreZarnKit/playback/FFAudioRing.h"
#include "CoreZarnKit/playback/FFChapter.h"
#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/FFSubtitleTrack.h"
#include "CoreZarnKit/playback/HDRToneMapper.h"
#include "CoreZarnKit/support/LatestRequestGate.h"
#include "ffcore/FFCore.h"
#include "platform/async/SerialQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace czk {

// One opened medium played through one session of the playback core, on its own serial
// playback queue ("com.zarn.ffmpeg.playback"): it opens the source (with the stream cache for
// http(s)), and a 40 ms pump moves decoded pictures to the picture layer (HDR ones with their
// tone-mapping table), audio into an FFAudioRing for the audio output, and embedded subtitles
// to the subtitle layer (pictures) or the owner (text). Seeks, track switches and close run on
// the queue between pump ticks.
//
// The owner (the player engine) creates a session on the main thread, sets the callbacks,
// discISO and preferSACD, calls open(), and always calls close() before dropping it. Every
// callback but onRequestFreshURL runs on the thread that created the session, after a hop, so
// its receiver must check that the session is still its current one. onRequestFreshURL runs
// on the core's reader thread and its answer is used at once. The main thread never waits for
// the queue: the values it reads are published as they change.
class FFPlaybackSession : public std::enable_shared_from_this<FFPlaybackSession> {
public:
    // Decoded pictures waiting for the layer: at most 24, and of large pictures no more than
    // fill kMaxQueuedBytes (every one held is resident memory: 3 MB at 1080p, 12 MB at 4K), but
    // never fewer than kMinQueuedFrames. 1080p gets 8, 720p 18.
    static constexpr int kMaxQueuedFrames = 24;
    static constexpr int kMinQueuedFrames = 4;
    static constexpr qint64 kMaxQueuedBytes = qint64(24) << 20;
    static int videoQueueLimitFor(qint64 pictureBytes);
    static constexpr int kAudioBlockFrames = 4096;
    static constexpr double kRingSeconds = 16;

    static std::shared_ptr<FFPlaybackSession> create(std::shared_ptr<FFDisplayLayer> layer,
                                                     std::shared_ptr<FFTimebase> timebase,
                                                     std::shared_ptr<FFDisplayLayer> subtitleLayer);
    ~FFPlaybackSession();
    FFPlaybackSession(const FFPlaybackSession &) = delete;
    FFPlaybackSession &operator=(const FFPlaybackSession &) = delete;

    // Callbacks and open options: set before open(), not changed afterwards.
    std::function<void(double duration, bool hasVideo, qint64 sampleRate, const QStringList &audioTrackTitles)> onOpened;
    std::function<void()> onFirstFrame;
    std::function<void(double lastVideoPts)> onEOF;
    std::function<void()> onUnmappedHDRFrame;
    std::function<void(const QString &message)> onError;
    std::function<void(qint64 sampleRate, qint64 channels)> onAudioReconfigured;
    std::function<void(qint64 requestID)> onSeeked;
    std::function<void(qint64 requestID, const QString &message)> onSeekFailed;
    std::function<void(double start, double end, const QString &text)> onSubtitleTextCue;
    // Reader thread: "premature_eof" or "read_error" → a fresh address, or none.
    std::function<std::optional<QString>(const QString &reason)> onRequestFreshURL;
    bool discISO = false;
    bool preferSACD = false;
    // How long a network read of the core may wait for bytes before it fails and the stream
    // is reconnected or given a fresh address. Without one a stalled server holds the read for
    // minutes; 15 s is what the multi-connection reader gives each of its connections.
    std::chrono::microseconds readTimeout = std::chrono::seconds(15);

    void open(const QString &url, const std::optional<QString> &userAgent, const std::optional<QString> &cookie,
              const std::optional<QString> &referer, double startAt);
    // Stops everything and destroys the core on the queue; an open still running is aborted.
    void close();
    void seek(double to);
    void selectAudioTrack(int index, bool retried = false);
    void selectSubtitleTrack(int index, bool reseek);

    // Any thread.
    double bufferLevel(double target) const;
    // The time of the sound read from the ring, less `heldSeconds` of it (what the device
    // holds and has not played), never before the ring's start after the last seek.
    std::optional<double> audioClock(double heldSeconds = 0) const;
    bool isAudioDrained() const;
    void updateCookie(const QString &cookie);
    std::optional<QString> cacheMapPath() const;
    LatestRequestGate &seekRequests() { return m_seekRequests; }

    std::vector<FFChapter> chapters() const;
    std::vector<FFSubtitleTrack> subtitleTracks() const;
    std::shared_ptr<FFAudioRing> audioRing() const;
    qint64 audioSampleRate() const { return m_audioSampleRate.load(); }
    qint64 audioChannels() const { return m_audioChannels.load(); }
    bool hasVideoStream() const { return m_hasVideoStream.load(); }
    double videoFPS() const { return m_videoFPS.load(); }
    double bufferedVideoPts() const { return m_bufferedVideoPts.load(); }
    int videoQueueCount() const { return m_videoQueueCount.load(); }
    // The queue's length for the pictures decoded now (kMaxQueuedFrames before the first).
    int videoQueueLimit() const { return m_videoQueueLimit.load(); }
    bool audioReachedEOF() const { return m_audioReachedEOF.load(); }
    qint64 netBytesTotal() const { return m_netBytesTotal.load(); }
    double demuxReadPositionSec() const { return m_demuxReadPositionSec.load(); }
    std::pair<int, int> videoPixelSize() const;
    bool isVideoHardwareDecoded() const { return m_videoIsHW.load(); }

    // Tests: the seek call of the core, to make it fail with the try-again code.
    void setSeekFunctionForTesting(std::function<int(FFSession *, double)> seek);

private:
    struct QueuedFrame {
        PixelBufferRef picture;
        double time = 0;
        FFVideoColor color{};
    };
    struct PendingCue {
        PixelBufferRef picture;
        double start = 0, end = 0;
        bool isImage = false;
        QString text;
    };

    FFPlaybackSession(std::shared_ptr<FFDisplayLayer> layer, std::shared_ptr<FFTimebase> timebase,
                      std::shared_ptr<FFDisplayLayer> subtitleLayer);

    // Runs fn on the owner's thread with the session, if it still exists then.
    void hop(std::function<void(FFPlaybackSession &)> fn);
    void runOpen(const QString &url, const std::optional<QString> &userAgent, const std::optional<QString> &cookie,
                 const std::optional<QString> &referer, double startAt);
    void readTrackLists(QStringList &audioTitles);
    void runClose();
    void runSeek(qint64 id, double to, int attempt);
    void runSelectAudioTrack(int index, bool retried);
    void runSelectSubtitleTrack(int index, bool reseek);
    // Drops every picture and sample decoded so far (the picture on show stays).
    void dropDecoded();
    // After a switch: streams and clock back at the timebase's current time.
    void refillAt(double t);
    bool replaceRing(qint64 rate, qint64 channels);
    void registerDrain();
    double timebaseTime() const;
    int coreSeek(double t);
    const char *refreshURL(const char *reason);
    static const char *refreshTrampoline(void *user, const char *reason);
    // The core's reader thread: a video packet came after a read of a picture found none.
    static void videoPacketTrampoline(void *user);

    // The pumps (FFPlaybackSessionPumps.cpp).
    void startFillTimer();
    void tick();
    void pumpVideo();
    void drainVideoQueue();
    bool awaitingPicture() const;
    void enqueueVideoFrame(QueuedFrame frame);
    void reportSeekCompletion();
    void pumpAudio();
    void anchorAudioClock(double pts, qint64 consumed, qint64 written);
    void pumpSubtitles();
    void dispatchCue(PendingCue cue, double floor);
    void showImageSubtitle(PixelBufferRef picture, double start, double end);
    void setVideoQueueCount();

    // Created on the owner's thread; events hop back to it.
    QPointer<QObject> m_ownerContext;
    platform::SerialQueue m_queue{QStringLiteral("com.zarn.ffmpeg.playback")};
    const std::shared_ptr<FFDisplayLayer> m_layer;
    const std::shared_ptr<FFTimebase> m_timebase;
    const std::shared_ptr<FFDisplayLayer> m_subtitleLayer;
    LatestRequestGate m_seekRequests;
    std::function<int(FFSession *, double)> m_seekFunction;

    // Queue-only state.
    FFSession *m_core = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::pair<int, int> m_formatSize{0, 0};
    bool m_firstFrameSent = false;
    double m_lastVideoPts = 0;
    std::vector<QueuedFrame> m_videoQueue;
    bool m_videoDecodeEOF = false;
    std::unique_ptr<HDRToneMapper> m_toneMapper;
    bool m_toneMapperTried = false;
    qint64 m_audioWrittenFrames = 0;
    qint64 m_pendingSilenceFrames = 0;
    std::vector<float> m_carry;
    qint64 m_carryFrames = 0;
    bool m_audioErrorReported = false;
    std::unique_ptr<platform::SerialQueue::Timer> m_fillTimer;
    qint64 m_diagTickCount = 0;
    std::vector<float> m_scratch;
    std::vector<float> m_silence;
    bool m_unmappedHDRReported = false;
    std::optional<QString> m_ownedCachePath;
    std::optional<qint64> m_awaitingSeekRequestID;
    // The pump's next look for an awaited picture: its delay in seconds (0 before the first) and
    // whether it is on the queue.
    // Seeks asked and not yet begun on the queue: the pump stops reading ahead for them.
    std::atomic<int> m_seeksWaiting{0};
    bool m_subtitleActive = false;
    std::optional<PendingCue> m_pendingSubEvent;
    qint64 m_subDiagCount = 0;
    PixelBufferRef m_clearCanvas;

    // Published to other threads.
    std::atomic<bool> m_hasVideoStream{false};
    std::atomic<bool> m_videoIsHW{false};
    std::atomic<double> m_videoFPS{0};
    std::atomic<double> m_bufferedVideoPts{0};
    std::atomic<int> m_videoQueueCount{0};
    std::atomic<int> m_videoQueueLimit{kMaxQueuedFrames};
    std::atomic<bool> m_audioReachedEOF{false};
    std::atomic<qint64> m_netBytesTotal{0};
    std::atomic<double> m_demuxReadPositionSec{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<qint64> m_audioSampleRate{0};
    std::atomic<qint64> m_audioChannels{2};
    mutable std::mutex m_publishLock; // the lists, the ring, the clock anchor, the pixel size
    std::vector<FFChapter> m_chapters;
    std::vector<FFSubtitleTrack> m_subtitleTracks;
    std::shared_ptr<FFAudioRing> m_audioRing;
    double m_audioBasePts = std::numeric_limits<double>::quiet_NaN();
    qint64 m_audioBaseConsumed = 0;
    std::pair<int, int> m_videoPixelSize{0, 0};
    mutable std::mutex m_cacheMapLock;
    std::optional<QString> m_cacheMapPathStorage;
    // The core while an open is running, so that close() can abort it from the owner's thread,
    // and the open core for updateCookie().
    std::mutex m_coreLock;
    FFSession *m_abortableCore = nullptr;
    std::mutex m_refreshLock;
    QByteArray m_refreshURLBuf;
};

} // namespace czk
