#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>

namespace czk {

// The bounded first-in-first-out store of decoded audio between a playback session (one
// writer, its playback queue) and the audio output (one reader, the audio render thread):
// interleaved 32-bit float frames in, planar frames out, downmixed to stereo or copied channel
// by channel. A read fades in linearly over up to 192 frames after every start, flush or
// underrun, and fades out the block that empties the ring; whatever a read cannot fill is
// silence. consumed() counts every frame handed to a reader since creation: the session's
// audio clock. Every member is safe from any thread; the lock is held only for copies.
class FFAudioRing {
public:
    // Largest buffer a ring may allocate: rate x 16 s x channels beyond this means no audio.
    static constexpr qint64 kMaxBytes = qint64(1) << 30;
    static constexpr qint64 kFadeFrames = 192;

    // Counts below 1 count as 1. Null when the buffer would exceed kMaxBytes or cannot be had.
    static std::shared_ptr<FFAudioRing> create(qint64 capacityFrames, qint64 channels);

    FFAudioRing(const FFAudioRing &) = delete;
    FFAudioRing &operator=(const FFAudioRing &) = delete;

    // Stores as many whole frames of the interleaved source as fit; returns how many.
    qint64 write(const float *source, qint64 frames);
    // Two planar outputs: mono doubled, stereo (and 3 to 5 channels) as its first two
    // channels, 5.1/6.1 and 7.1 folded down without the low-frequency channel.
    qint64 readStereo(float *left, float *right, qint64 frames);
    // Channel j into output j for j below min(outputCount, channels); further outputs untouched.
    qint64 read(float *const *outputs, qint64 outputCount, qint64 frames);
    // Empties the ring and arms the fade-in; consumed() keeps its value.
    void flush();
    // Drops up to `frames` of the oldest frames as if a reader had taken them (they count in
    // consumed()); returns how many. For playing on without a device.
    qint64 skip(qint64 frames);

    qint64 availableFrames() const;
    qint64 consumed() const;
    // availableFrames() and consumed() in one reading.
    std::pair<qint64, qint64> fillAndConsumed() const;
    qint64 capacityFrames() const { return m_capacityFrames; }
    qint64 channels() const { return m_channels; }

private:
    FFAudioRing(std::unique_ptr<float[]> buffer, qint64 capacityFrames, qint64 channels);
    // Takes up to `frames` frames under the lock, handing each to emitFrame(k, frame); then the
    // fades (of `outputs` planar buffers) and the silence. Returns the frames taken.
    template<typename Emit>
    qint64 take(qint64 frames, float *const *outputs, qint64 outputCount, Emit emitFrame);

    const std::unique_ptr<float[]> m_buf;
    const qint64 m_capacityFrames;
    const qint64 m_channels;
    mutable std::mutex m_lock;
    qint64 m_readPos = 0;
    qint64 m_writePos = 0;
    qint64 m_count = 0;
    qint64 m_consumedFrames = 0;
    bool m_fadeInPending = true;
};

} // namespace czk
