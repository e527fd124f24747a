// The data path of FFPlaybackSession: the 40 ms pump on the playback queue that moves
// pictures to the picture layer, audio into the ring and subtitle cues to the subtitle layer
// or the owner.
#include "CoreZarnKit/playback/FFPlaybackSession.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/PictureConversion.h"
#include "platform/numeric/SaturatingCast.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstring>

namespace czk {

namespace {

constexpr double kFillIntervalSeconds = 0.04;
// Twice the fill interval, so a tick beyond it has used up the time of two.
constexpr double kSlowTickSeconds = 0.08;
constexpr double kLowAudioSeconds = 0.5;
// An audio stamp may run this far ahead of the frames already written before silence is put in; at
// 48000 frames a second that is 2400 frames.
constexpr double kGapSeconds = 0.05;
// With the clock at 10 s, a picture cue starting after 11.5 s is held back, and one that ended
// before 9.5 s is dropped.
constexpr double kSubtitleHorizon = 1.5;
constexpr double kSubtitleFloor = 0.5;
constexpr int kSubtitleRounds = 8;
constexpr double kOpenEndedCueSeconds = 30;
constexpr double kMinSubtitleSeconds = 0.1;

// The memory a decoded picture holds: 4:2:0 at 8 or 16 bits a sample, or 32-bit pixels.
qint64 pictureBytes(const FFPixelBuffer &picture)
{
    // Widened before the product, so large sizes can't overflow int. A 3840x2160 picture has
    // 8294400 pixels: 12441600 bytes as NV12, 33177600 as BGRA, and 24883200 in any other format,
    // which is counted at 16 bits a sample.
    const qint64 pixels = qint64(picture.width) * picture.height;
    switch (picture.format) {
    case FF_PIXFMT_NV12:
        return pixels * 3 / 2;
    case FF_PIXFMT_BGRA:
        return pixels * 4;
    default:
        return pixels * 3;
    }
}

} // namespace

void FFPlaybackSession::startFillTimer()
{
    // tick() skips pumpAudio() while this flag is set, so a restart has to clear it or the ring
    // would get no more audio.
    m_audioReachedEOF = false;
    m_audioErrorReported = false;
    m_fillTimer.reset();
    // The session holds the timer, so a strong capture here would keep the session alive through
    // its own member. A tick that finds the session gone does nothing.
    m_fillTimer = m_queue.startTimer(0, kFillIntervalSeconds, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->tick();
    });
}

void FFPlaybackSession::tick()
{
    // A seek waiting behind this tick drops whatever it would decode.
    if (m_seeksWaiting.load() > 0)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    if (m_core) {
        m_netBytesTotal = ffcore_bytes_read(m_core);
        m_demuxReadPositionSec = ffcore_demuxed_until(m_core);
    }
    pumpVideo();
    const auto ring = audioRing();
    // The end of the audio stops only this pump; pictures and subtitles go on.
    if (ring && !m_audioReachedEOF)
        pumpAudio();
    if (m_subtitleActive)
        pumpSubtitles();

    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    // Seconds of audio left in the ring, or -1 without a ring. The divisor is kept at 1 or more
    // for a rate not yet known. 12000 frames at 48000 make 0.25 s, which is low enough to be
    // logged.
    const double level = ring ? double(ring->availableFrames()) / double(std::max<qint64>(1, m_audioSampleRate)) : -1;
    if (seconds > kSlowTickSeconds || (ring && level >= 0 && level < kLowAudioSeconds)) {
        ++m_diagTickCount;
        // Only slow or low ticks are counted, and of those the 1st, 6th, 11th and so on are
        // logged, which keeps a long stall from flooding the log.
        if (m_diagTickCount % 5 == 1)
            playerDiagLog(QString::asprintf("tick %.0fms 音频水位 %.2fs videoQ=%d", seconds * 1000, level,
                                            int(m_videoQueue.size())));
    }
}

// ---- Video ----------------------------------------------------------------------------

void FFPlaybackSession::pumpVideo()
{
    if (m_cancelled || !m_core || !m_hasVideoStream || m_videoDecodeEOF)
        return;
    bool appended = false;
    int lastStatus = 0;
    bool gotNone = false;
    if (int(m_videoQueue.size()) < m_videoQueueLimit) {
        // As many reads as fill the queue, though the layer takes pictures from it meanwhile: a
        // clock far ahead of the pictures is caught up tick by tick, not in one pump.
        const int reads = m_videoQueueLimit - int(m_videoQueue.size());
        // The limit is read again on each pass because every picture sets it anew below. With a
        // limit of 8 and 5 queued there are at most 3 reads, and fewer if the limit falls.
        for (int read = 0; read < reads && int(m_videoQueue.size()) < m_videoQueueLimit; ++read) {
            double time = 0;
            int status = -1;
            FFVideoColor color{};
            FFPixelBuffer *picture = ffcore_read_video_frame(m_core, &time, &status, &color);
            if (!picture) {
                gotNone = true;
                lastStatus = status;
                break;
            }
            // A picture without a stamp takes the latest time handed to the layer, so NaN never
            // gets into the queue or the tick conversion.
            if (std::isnan(time))
                time = m_lastVideoPts;
            m_videoQueue.push_back({PixelBufferRef::adopt(picture), time, color});
            // Has to come before the drain: the queue entry owns the picture now, and
            // drainVideoQueue() may hand it on, after which this plain pointer can't be relied on.
            m_videoQueueLimit = videoQueueLimitFor(pictureBytes(*picture));
            m_bufferedVideoPts = std::max(m_bufferedVideoPts.load(), time);
            appended = true;
            // Each picture goes on to the layer while it has room: the first one after opening or
            // a seek is shown (and reported) at once, and the layer, which holds only a few, is
            // kept fed while the rest of the queue is decoded.
            setVideoQueueCount();
            drainVideoQueue();
            // A seek asked meanwhile waits for this loop: it ends at the picture just handed out.
            if (m_seeksWaiting.load() > 0)
                break;
        }
        setVideoQueueCount();
    }
    // Status 1 is the end of the stream; 0 and 2 mean nothing for now, and the next pump tries
    // again. Any other status counts as an error only if the core also has a text for it.
    if (gotNone) {
        if (lastStatus == 1) {
            m_videoDecodeEOF = true;
        } else if (lastStatus != 0 && lastStatus != 2) {
            const QString error = QString::fromUtf8(ffcore_last_error(m_core));
            if (!error.isEmpty()) {
                // An error ends video decoding like the end of the stream: pumpVideo() returns
                // early from here on, so the error isn't reported at every tick. Pictures already
                // queued still go to the layer.
                m_videoDecodeEOF = true;
                hop([error](FFPlaybackSession &s) {
                    if (s.onError)
                        s.onError(error);
                });
            } else {
                playerDiagLog(QStringLiteral("视频取帧报错但错误串为空 → 按暂无数据重试（换链重开中间态）"));
            }
        }
    }
    if (!m_videoIsHW && ffcore_last_frame_is_hw(m_core)) {
        m_videoIsHW = true;
        playerDiagLog(QStringLiteral("video decode = VideoToolbox 硬解"));
    }
    // The drains inside the loop ran before the end was known. This one runs with m_videoDecodeEOF
    // up to date, so it can report the end in the same pump that read the last picture.
    if (appended)
        drainVideoQueue();
}

// Also true long after the first picture, whenever a seek's id is still waiting for
// reportSeekCompletion() to clear it.
bool FFPlaybackSession::awaitingPicture() const
{
    return !m_firstFrameSent || m_awaitingSeekRequestID.has_value();
}

// While the first picture after opening or a seek is awaited and the core had no packet for it,
// the pump runs again as soon as the reader queues one, rather than at the next tick.
void FFPlaybackSession::videoPacketTrampoline(void *user)
{
    // The core hands back a plain pointer, so the session must be alive during this call. The
    // decoding itself is moved to the playback queue, where the state is looked at again: the
    // awaited picture may have arrived by then.
    auto *self = static_cast<FFPlaybackSession *>(user);
    self->m_queue.async([weak = self->weak_from_this()] {
        if (const auto session = weak.lock(); session && session->awaitingPicture())
            session->pumpVideo();
    });
}

// Hands queued pictures over in order until the layer is full or the queue is empty. Runs on the
// playback queue, as it changes m_videoQueue without a lock.
void FFPlaybackSession::drainVideoQueue()
{
    if (m_cancelled || !m_layer->isReadyForMoreMediaData())
        return;
    while (!m_videoQueue.empty()) {
        QueuedFrame frame = std::move(m_videoQueue.front());
        m_videoQueue.erase(m_videoQueue.begin());
        setVideoQueueCount();
        enqueueVideoFrame(std::move(frame));
        if (!m_layer->isReadyForMoreMediaData())
            return;
    }
    // Reached only with the queue empty and the layer still ready. If the last picture fills the
    // layer, the return above leaves the report of the end to a later drain.
    if (m_videoDecodeEOF) {
        m_layer->stopRequestingMediaData(m_queue);
        const double last = m_lastVideoPts;
        hop([last](FFPlaybackSession &s) {
            if (s.onEOF)
                s.onEOF(last);
        });
    }
}

void FFPlaybackSession::enqueueVideoFrame(QueuedFrame frame)
{
    // An empty picture is dropped before any state changes, so it counts neither as the first
    // frame nor as the answer to a seek.
    const std::pair<int, int> size{frame.picture.width(), frame.picture.height()};
    if (size.first <= 0 || size.second <= 0)
        return;
    // m_formatSize is compared without the lock; m_videoPixelSize is the published copy, so the
    // lock is taken only when the size changes.
    if (size != m_formatSize) {
        m_formatSize = size;
        std::lock_guard lock(m_publishLock);
        m_videoPixelSize = size;
    }
    FFDisplaySample sample;
    sample.pts = FFTimebase::ticks(frame.time);
    if (frame.color.mode != 0) {
        // HDR: the GPU maps it through the table of its colour record.
        if (!m_toneMapperTried) {
            // Set before the attempt, so a failed creation isn't repeated for every HDR picture.
            m_toneMapperTried = true;
            m_toneMapper = HDRToneMapper::create();
        }
        if (m_toneMapper && frame.picture->plane_count >= 2)
            sample.toneMap = m_toneMapper->lookupTable(frame.color, PictureConversion::bitDepth(*frame.picture.get()));
        // Without a table the picture is still shown, just unmapped, and the owner is told once
        // rather than per picture.
        if (!sample.toneMap && !m_unmappedHDRReported) {
            m_unmappedHDRReported = true;
            hop([](FFPlaybackSession &s) {
                if (s.onUnmappedHDRFrame)
                    s.onUnmappedHDRFrame();
            });
        }
    }
    sample.picture = std::move(frame.picture);
    if (!m_firstFrameSent || m_awaitingSeekRequestID)
        ffcore_phase("picture handed to the layer t=%.3f", frame.time);
    m_layer->enqueue(std::move(sample));
    // The maximum is kept, so a picture with an earlier stamp doesn't move the position back.
    m_lastVideoPts = std::max(m_lastVideoPts, frame.time);
    m_bufferedVideoPts = std::max(m_bufferedVideoPts.load(), m_lastVideoPts);
    if (!m_firstFrameSent) {
        m_firstFrameSent = true;
        double basePts = 0;
        {
            std::lock_guard lock(m_publishLock);
            basePts = m_audioBasePts;
        }
        playerDiagLog(QString::asprintf("首视频帧 pts=%.3f 时钟=%.3f 音频基准=%.3f", frame.time, m_timebase->time(), basePts));
        hop([](FFPlaybackSession &s) {
            if (s.onFirstFrame)
                s.onFirstFrame();
        });
    }
    // Comes after the layer has the picture, and after the first-frame report is posted. The phase
    // line above also needs the seek id that this call clears.
    reportSeekCompletion();
}

// Ends the wait for a seek, once per id. The id is cleared even when a newer seek has overtaken
// it; only the report is then left out.
void FFPlaybackSession::reportSeekCompletion()
{
    if (!m_awaitingSeekRequestID)
        return;
    const qint64 id = *m_awaitingSeekRequestID;
    m_awaitingSeekRequestID.reset();
    if (!m_seekRequests.isLatest(id))
        return;
    // Checked a second time when the closure runs, because another seek may have been asked for in
    // between: if 4 follows 3 by then, onSeeked(3) is not called.
    hop([id](FFPlaybackSession &s) {
        if (s.m_seekRequests.isLatest(id) && s.onSeeked)
            s.onSeeked(id);
    });
}

// ---- Audio ----------------------------------------------------------------------------

void FFPlaybackSession::pumpAudio()
{
    const auto ring = audioRing();
    if (m_cancelled || !m_core || !ring)
        return;
    const qint64 channels = ring->channels();
    const qint64 rate = m_audioSampleRate;
    for (;;) {
        // Each pass writes at most one block, so room for a whole block is asked for up front and
        // no write below has to be split.
        if (ring->capacityFrames() - ring->availableFrames() < kAudioBlockFrames)
            return;
        // Silence goes out before the carried block, block by block, and what doesn't fit waits
        // for the next pump. Reading goes on only when both are used up, which keeps the samples
        // in order.
        if (m_pendingSilenceFrames > 0) {
            if (qint64(m_silence.size()) < kAudioBlockFrames * channels)
                m_silence.assign(size_t(kAudioBlockFrames * channels), 0.0f);
            const qint64 n = std::min<qint64>(m_pendingSilenceFrames, kAudioBlockFrames);
            ring->write(m_silence.data(), n);
            m_pendingSilenceFrames -= n;
            m_audioWrittenFrames += n;
            continue;
        }
        // The carried block skips the gap check: the silence before it has already closed its gap.
        if (m_carryFrames > 0) {
            ring->write(m_carry.data(), m_carryFrames);
            m_audioWrittenFrames += m_carryFrames;
            m_carryFrames = 0;
            continue;
        }
        double time = std::numeric_limits<double>::quiet_NaN();
        int status = -1;
        const int n = ffcore_read_audio(m_core, m_scratch.data(), kAudioBlockFrames, &time, &status);
        if (n <= 0) {
            if (status == 1) {
                m_audioReachedEOF = true;
            } else if (status < 0 && !m_audioErrorReported) {
                // A decoding error is treated as the end of the audio, so tick() stops calling
                // this pump and the owner hears of it once.
                m_audioReachedEOF = true;
                m_audioErrorReported = true;
                const QString error = QString::fromUtf8(ffcore_last_error(m_core));
                hop([error](FFPlaybackSession &s) {
                    if (s.onError)
                        s.onError(error.isEmpty() ? QStringLiteral("音频解码失败") : error);
                });
            }
            return;
        }
        double basePts = 0;
        {
            std::lock_guard lock(m_publishLock);
            basePts = m_audioBasePts;
        }
        // The first block with a usable stamp ties media time to the ring's position. The block
        // itself is then written below like any other.
        if (std::isnan(basePts) && std::isfinite(time)) {
            anchorAudioClock(time, ring->consumed(), 0);
            playerDiagLog(QString::asprintf("音频基准建立 pts=%.3f 时钟=%.3f", time, m_timebase->time()));
        } else if (std::isfinite(basePts) && rate >= 1 && std::isfinite(time)) {
            // Where the next sample should fall, from the frames written since the base. With a
            // base of 10 s, 96000 frames at 48000 give 12 s; a block stamped 12.25 leaves a gap of
            // 0.25 s, so 12000 frames of silence. A block that is early or within the tolerance is
            // written unchanged.
            const double expected = basePts + double(m_audioWrittenFrames) / double(rate);
            const double gap = time - expected;
            if (gap > kGapSeconds) {
                m_pendingSilenceFrames = platform::saturatingToInt64(gap * double(rate));
                const size_t needed = size_t(std::max<qint64>(kAudioBlockFrames, n) * channels);
                if (m_carry.size() < needed)
                    m_carry.resize(needed);
                // m_scratch is overwritten by the next read, so the block is copied aside until
                // its silence is out.
                std::memcpy(m_carry.data(), m_scratch.data(), size_t(n * channels) * sizeof(float));
                m_carryFrames = n;
                continue;
            }
        }
        ring->write(m_scratch.data(), n);
        m_audioWrittenFrames += n;
        // With no pictures to wait for, a seek counts as done once a block read after it is in the
        // ring.
        if (!m_hasVideoStream)
            reportSeekCompletion();
    }
}

// ---- Subtitles ------------------------------------------------------------------------

void FFPlaybackSession::pumpSubtitles()
{
    if (m_cancelled || !m_core || !m_subtitleActive)
        return;
    const double now = m_timebase->time();
    const double horizon = now + kSubtitleHorizon, floor = now - kSubtitleFloor;
    FFSubtitleCue cue{};
    int status = 0;
    for (int round = 0; round < kSubtitleRounds; ++round) {
        if (m_pendingSubEvent) {
            // The held cue blocks further reading until it is due, so cues behind it keep their
            // order. Only picture cues are held; text cues leave at once, however early, with
            // their times.
            if (m_pendingSubEvent->isImage && m_pendingSubEvent->start > horizon)
                return;
            PendingCue pending = std::move(*m_pendingSubEvent);
            m_pendingSubEvent.reset();
            dispatchCue(std::move(pending), floor);
            continue;
        }
        FFPixelBuffer *picture = ffcore_read_subtitle(m_core, &cue, &status);
        // Nothing to read now, or no more: the next tick asks again.
        if (status != 0) {
            ffcore_pixbuf_release(picture);
            return;
        }
        PendingCue next;
        next.picture = PixelBufferRef::adopt(picture);
        next.start = cue.start;
        // A cue whose end isn't after its start has no known end and gets 30 s: start and end 12
        // become 12 to 42. This also keeps such a cue from being dropped as late.
        next.end = cue.start >= cue.end ? cue.start + kOpenEndedCueSeconds : cue.end;
        next.isImage = cue.is_image != 0;
        if (!picture)
            next.text = QString::fromUtf8(cue.text, qstrnlen(cue.text, sizeof cue.text));
        ++m_subDiagCount;
        if (m_subDiagCount % 100 == 1) {
            playerDiagLog(QStringLiteral("subtitle event#%1 start=%2 bitmap=%3 pb=%4 clock=%5")
                              .arg(m_subDiagCount)
                              .arg(QString::asprintf("%.2f", next.start))
                              .arg(next.isImage ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(picture ? QStringLiteral("%1x%2").arg(picture->width).arg(picture->height)
                                           : QStringLiteral("nil"))
                              .arg(QString::asprintf("%.2f", now)));
        }
        if (next.isImage && next.start > horizon) {
            m_pendingSubEvent = std::move(next);
            return;
        }
        dispatchCue(std::move(next), floor);
    }
}

void FFPlaybackSession::dispatchCue(PendingCue cue, double floor)
{
    if (cue.isImage) {
        // A picture cue that is over is skipped, which lets the pump catch up after a delay. One
        // that is still running is shown even though its start has passed.
        if (cue.end < floor)
            return;
        showImageSubtitle(std::move(cue.picture), cue.start, cue.end);
        return;
    }
    if (cue.picture || cue.text.isEmpty())
        return;
    hop([start = cue.start, end = cue.end, text = cue.text](FFPlaybackSession &s) {
        if (s.onSubtitleTextCue)
            s.onSubtitleTextCue(start, end, text);
    });
}

void FFPlaybackSession::showImageSubtitle(PixelBufferRef picture, double start, double end)
{
    if (!m_subtitleLayer)
        return;
    if (picture) {
        // A clearing cue carries no size, so the canvas is made while a picture's size is at hand,
        // and again only when that size changes.
        if (!m_clearCanvas || m_clearCanvas.width() != picture.width() || m_clearCanvas.height() != picture.height())
            m_clearCanvas = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, picture.width(), picture.height()));
    } else {
        // No picture has come through here yet, so there is nothing to clear.
        if (!m_clearCanvas)
            return;
        picture = m_clearCanvas;
    }
    FFDisplaySample sample;
    sample.picture = std::move(picture);
    sample.pts = FFTimebase::ticks(start);
    // A cue of 0.02 s is stretched to 0.1 s, and a negative length can't reach the layer.
    sample.duration = FFTimebase::ticks(std::max(end - start, kMinSubtitleSeconds));
    m_subtitleLayer->enqueue(std::move(sample));
}

} // namespace czk
