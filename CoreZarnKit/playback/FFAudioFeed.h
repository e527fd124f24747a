#pragma once

#include "CoreZarnKit/playback/FFAudioRing.h"
#include "CoreZarnKit/player/EngineState.h"
#include "ffcore/FFCore.h"

#include <QString>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace czk {

class FFTimebase;

// The sound side of a playback session: reads decoded audio from the core into the FFAudioRing
// the audio output plays from, fills a gap in the stream's times with silence, and keeps the
// anchor of the audio clock (the time of the first sample after opening or a seek, and how much
// of the ring had been played then). The pump runs on the session's playback queue; the ring,
// the format and the clock are read from any thread.
class FFAudioFeed {
public:
    static constexpr int kBlockFrames = 4096;
    static constexpr double kRingSeconds = 16;

    // What the feed takes from its session, on the playback queue.
    class Host {
    public:
        virtual ~Host() = default;
        // The open core, or none.
        virtual FFSession *core() const = 0;
        virtual bool cancelled() const = 0;
        // Decoding failed (once until the pump starts again), of that kind, in the core's words;
        // the sound ends here.
        virtual void decodeFailed(const EngineFailure &failure, const QString &message) = 0;
        // Each block of the stream's own sound written into the ring.
        virtual void audioWritten() = 0;
        // The stream's sound reached its end (once until the pump starts again).
        virtual void audioEnded() = 0;
        // A seek waits for the playback queue: the pump stops at the next block.
        virtual bool seekWaiting() const = 0;
    };

    FFAudioFeed(Host &host, std::shared_ptr<FFTimebase> timebase);

    // Playback queue.
    // The stream's format at opening: a ring for it, or none past its bound (then the rate
    // reads 0 and the medium plays without sound). Answers the rate.
    qint64 open(qint64 rate, qint64 channels);
    // After a track switch: a new ring when the format changed.
    void reconfigure(qint64 rate, qint64 channels);
    // The pump starts (again): the end of the stream and its error are forgotten.
    void restart();
    // Fills the ring while it has room for a block and no seek waits.
    void pump();
    // Drops every sample decoded so far.
    void drop();
    // The clock is anchored again by the first audio read after this.
    void unanchor() { anchor(std::numeric_limits<double>::quiet_NaN(), 0, 0); }
    // The clock at `t` from the sound read from the ring so far.
    void anchorAt(double t);

    // Any thread.
    std::shared_ptr<FFAudioRing> ring() const;
    qint64 sampleRate() const { return m_audioSampleRate.load(); }
    qint64 channels() const { return m_audioChannels.load(); }
    bool reachedEOF() const { return m_audioReachedEOF.load(); }
    // The end reached is where the medium's data stopped, well before its duration, and no
    // fresh address took it further (a cut or damaged file): not the sound's own end.
    bool endedCutShort() const { return m_audioReachedEOF.load() && m_audioCutShort.load(); }
    // The time of the first sample after the last anchoring; NaN before it.
    double basePts() const;
    // See FFPlaybackSession::audioClock.
    std::optional<double> clock(double heldSeconds) const;
    bool isDrained() const;

private:
    void anchor(double pts, qint64 consumed, qint64 written);
    bool replaceRing(qint64 rate, qint64 channels);

    Host &m_host;
    const std::shared_ptr<FFTimebase> m_timebase;

    // Playback queue.
    qint64 m_audioWrittenFrames = 0;
    qint64 m_pendingSilenceFrames = 0;
    std::vector<float> m_carry;
    qint64 m_carryFrames = 0;
    bool m_audioErrorReported = false;
    std::vector<float> m_scratch;
    std::vector<float> m_silence;

    // Published to other threads.
    std::atomic<bool> m_audioReachedEOF{false};
    std::atomic<bool> m_audioCutShort{false};
    std::atomic<qint64> m_audioSampleRate{0};
    std::atomic<qint64> m_audioChannels{2};
    mutable std::mutex m_publishLock; // the ring and the clock's anchor
    std::shared_ptr<FFAudioRing> m_audioRing;
    double m_audioBasePts = std::numeric_limits<double>::quiet_NaN();
    qint64 m_audioBaseConsumed = 0;
};

} // namespace czk
