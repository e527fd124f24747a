#pragma once

#include "CoreZarnKit/playback/FFAudioFeed.h"
#include "CoreZarnKit/playback/FFAudioRing.h"
#include "CoreZarnKit/playback/FFChapter.h"
#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/FFSubtitlePump.h"
#include "CoreZarnKit/playback/FFSubtitleTrack.h"
#include "CoreZarnKit/playback/FFVideoPump.h"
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
#include <limits>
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
// The session coordinates its parts, each owning its state: the picture side (FFVideoPump), the
// sound side and the audio clock (FFAudioFeed) and the embedded subtitles (FFSubtitlePump); it
// keeps the core, the opening and closing, seeks and track switches, and carries the parts'
// events to its owner.
//
// The owner (the player engine) creates a session on the main thread, sets the callbacks,
// discISO and preferSACD, calls open(), and always calls close() before dropping it. Every
// callback but onRequestFreshURL runs on the thread that created the session, after a hop, so
// its receiver must check that the session is still its current one. onRequestFreshURL runs
// on the core's reader thread and its answer is used at once. The main thread never waits for
// the queue: the values it reads are published as they change.
class FFPlaybackSession : public std::enable_shared_from_this<FFPlaybackSession>,
                          private FFVideoPump::Host,
                          private FFAudioFeed::Host,
                          private FFSubtitlePump::Host {
public:
    static std::shared_ptr<FFPlaybackSession> create(std::shared_ptr<FFDisplayLayer> layer,
                                                     std::shared_ptr<FFTimebase> timebase,
                                                     std::shared_ptr<FFDisplayLayer> subtitleLayer);
    ~FFPlaybackSession();
    FFPlaybackSession(const FFPlaybackSession &) = delete;
    FFPlaybackSession &operator=(const FFPlaybackSession &) = delete;

    // Callbacks and open options: set before open(), not changed afterwards.
    std::function<void(double duration, bool hasVideo, qint64 sampleRate, const QStringList &audioTrackTitles)> onOpened;
    std::function<void()> onFirstFrame;
    // The video stream ended and every picture went to the layer. `cutShort`: the medium's data
    // stopped well before its duration and no fresh address took it further, so this end is a
    // damaged or cut file's, not the medium's own.
    std::function<void(double lastVideoPts, bool cutShort)> onEOF;
    std::function<void()> onUnmappedHDRFrame;
    // Playback cannot go on: the failure's kind, and the core's or the session's words for the log.
    std::function<void(const EngineFailure &failure, const QString &message)> onError;
    std::function<void(qint64 sampleRate, qint64 channels)> onAudioReconfigured;
    std::function<void(qint64 requestID)> onSeeked;
    std::function<void(qint64 requestID, const EngineFailure &failure, const QString &message)> onSeekFailed;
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
    std::optional<double> audioClock(double heldSeconds = 0) const { return m_audio.clock(heldSeconds); }
    bool isAudioDrained() const { return m_audio.isDrained(); }
    void updateCookie(const QString &cookie);
    std::optional<QString> cacheMapPath() const;
    LatestRequestGate &seekRequests() { return m_seekRequests; }

    std::vector<FFChapter> chapters() const;
    std::vector<FFSubtitleTrack> subtitleTracks() const;
    std::shared_ptr<FFAudioRing> audioRing() const { return m_audio.ring(); }
    qint64 audioSampleRate() const { return m_audio.sampleRate(); }
    qint64 audioChannels() const { return m_audio.channels(); }
    bool hasVideoStream() const { return m_video.hasStream(); }
    double videoFPS() const { return m_video.fps(); }
    double bufferedVideoPts() const { return m_video.bufferedTime(); }
    int videoQueueCount() const { return m_video.queueCount(); }
    // The queue's length for the pictures decoded now (FFVideoPump::kMaxQueuedFrames before the
    // first).
    int videoQueueLimit() const { return m_video.queueLimit(); }
    bool audioReachedEOF() const { return m_audio.reachedEOF(); }
    // The sound reached the end of data that stops well before the medium's duration, with no
    // fresh address to take it further (as onEOF's `cutShort` says of the pictures).
    bool audioEndedCutShort() const { return m_audio.endedCutShort(); }
    qint64 netBytesTotal() const { return m_netBytesTotal.load(); }
    double demuxReadPositionSec() const { return m_demuxReadPositionSec.load(); }
    std::pair<int, int> videoPixelSize() const { return m_video.pixelSize(); }
    bool isVideoHardwareDecoded() const { return m_video.isHardwareDecoded(); }

    // Tests: the seek call of the core, to make it fail with the try-again code.
    void setSeekFunctionForTesting(std::function<int(FFSession *, double)> seek);

private:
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
    void registerDrain();
    double timebaseTime() const;
    int coreSeek(double t);
    const char *refreshURL(const char *reason);
    static const char *refreshTrampoline(void *user, const char *reason);
    // The core's reader thread: a video packet came after a read of a picture found none.
    static void videoPacketTrampoline(void *user);
    // The core's decoding thread (the queue), between the packets of a read of a picture.
    static int readBreakTrampoline(void *user);
    // The first picture after opening or a seek is still awaited.
    bool awaitingPicture() const;
    void reportSeekCompletion();

    // The pump: a tick every 40 ms on the queue while the medium is open.
    void startFillTimer();
    void tick();

    // The parts' hosts (playback queue).
    FFSession *core() const override { return m_core; }
    bool cancelled() const override { return m_cancelled.load(); }
    bool seekWaiting() const override { return m_seeksWaiting.load() > 0; }
    bool awaitingSeek() const override { return m_awaitingSeekRequestID.has_value(); }
    void firstPictureShown(double time) override;
    void pictureShown() override { reportSeekCompletion(); }
    void unmappedHDRPicture() override;
    // The pictures' or the sound's decoding failed.
    void decodeFailed(const EngineFailure &failure, const QString &message) override;
    void videoEnded(double lastTime) override;
    void audioWritten() override;
    void audioEnded() override;
    void textCue(double start, double end, const QString &text) override;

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
    FFVideoPump m_video;
    FFAudioFeed m_audio;
    FFSubtitlePump m_subtitles;
    std::unique_ptr<platform::SerialQueue::Timer> m_fillTimer;
    qint64 m_diagTickCount = 0;
    std::optional<QString> m_ownedCachePath;
    std::optional<qint64> m_awaitingSeekRequestID;
    // Seeks asked and not yet begun on the queue: the pump stops reading ahead for them.
    std::atomic<int> m_seeksWaiting{0};

    // Published to other threads.
    std::atomic<qint64> m_netBytesTotal{0};
    std::atomic<double> m_demuxReadPositionSec{std::numeric_limits<double>::quiet_NaN()};
    mutable std::mutex m_publishLock; // the lists
    std::vector<FFChapter> m_chapters;
    std::vector<FFSubtitleTrack> m_subtitleTracks;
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
