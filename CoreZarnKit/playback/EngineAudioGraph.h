#pragma once

#include "CoreZarnKit/playback/AudioEqualizer.h"
#include "CoreZarnKit/playback/AudioOutput.h"
#include "CoreZarnKit/playback/AudioTimePitch.h"

#include <QString>

#include <atomic>
#include <memory>

namespace czk {

class FFAudioRing;

// The player engine's sound: ring → tempo (SoundTouch, passed through at rate 1) → ten-band
// equaliser → volume → output device. The render function runs on the output's render thread
// and touches only the ring it captured and the units below, never the engine. Built, started,
// paused and torn down on the main thread.
class EngineAudioGraph {
public:
    struct Units {
        AudioTimePitch timePitch;
        AudioEqualizer equalizer;
        std::atomic<float> volume{1};
        Units(double rate, int channels) : timePitch(rate, channels), equalizer(rate, channels) {}
    };

    // The output channel count is 2 with downmix, else the ring's channel count.
    EngineAudioGraph(const AudioOutputFactory &factory, qint64 sampleRate, int channels,
                     std::shared_ptr<FFAudioRing> ring, bool downmix);
    ~EngineAudioGraph();

    bool start(QString *error);
    void pause();
    // Drops what the device holds and has not played (after a seek).
    void discard();
    bool isRunning() const;
    // Seconds of sound the device holds ahead of what is heard.
    double latency() const;
    int channels() const { return m_channels; }
    bool isValid() const { return m_output != nullptr; }

    AudioTimePitch &timePitch() { return m_units->timePitch; }
    AudioEqualizer &equalizer() { return m_units->equalizer; }
    void setVolume(float volume);
    AudioOutput *output() const { return m_output.get(); }

    // Called on any thread when the output device or server changes.
    std::function<void()> onConfigurationChange;

private:
    const int m_channels;
    const std::shared_ptr<Units> m_units;
    std::unique_ptr<AudioOutput> m_output;
};

} // namespace czk
