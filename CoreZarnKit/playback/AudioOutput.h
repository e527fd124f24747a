#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace czk {

// The device end of the player's audio graph: it pulls planar float frames from the graph on
// its own render thread while running. A paused output pulls nothing. onConfigurationChange
// is called (on any thread) when the device or the server changes under a running output; the
// output may then have stopped, and start() brings it back.
class AudioOutput {
public:
    // Fills `frames` frames into each of the planar channel buffers.
    using Render = std::function<void(float *const *channels, int channelCount, qint64 frames)>;

    virtual ~AudioOutput() = default;
    // Starts or resumes pulling; false with a reason when the device cannot play.
    virtual bool start(QString *error) = 0;
    virtual void pause() = 0;
    virtual bool isRunning() const = 0;
    // Drops the sound the device holds and has not played yet (after a seek), so that the old
    // position is not heard after the new one starts. Nothing by default.
    virtual void discard() {}
    // Seconds of sound the device has taken and not played yet: what is heard lies that far
    // behind what was pulled. Any thread; 0 where the device cannot tell.
    virtual double latency() const { return 0; }

    // How much sound the device may hold ahead of what is heard. A short buffer keeps the
    // sound with a picture; where no picture follows it (music) a long one wakes the render
    // thread and the sound server several times less often. Read when the output connects (set
    // it before the first start); short by default.
    void setLongBuffer(bool longBuffer) { m_longBuffer = longBuffer; }
    bool longBuffer() const { return m_longBuffer; }

    std::function<void()> onConfigurationChange;

private:
    bool m_longBuffer = false;
};

// Makes an output for a sample rate, a channel count and the graph's render function.
using AudioOutputFactory =
    std::function<std::unique_ptr<AudioOutput>(qint64 sampleRate, int channels, AudioOutput::Render render)>;

} // namespace czk
