#pragma once

#include "CoreZarnKit/playback/AudioOutput.h"

#include <atomic>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace czk {

// Sound through PulseAudio (or PipeWire's PulseAudio server): one playback stream of 32-bit
// float at the media's rate and channel layout, with a short buffer, so that the audio the
// graph has consumed is the audio that is heard (a long one for sound without a picture, where
// being a fifth of a second ahead matters less than waking up every few milliseconds). The stream's write requests, on libpulse's
// own thread, are the audio render thread. A server that goes away, a stream that is moved to
// another device or fails, and changes of the server's devices are reported as configuration
// changes; start() then connects anew.
class PulseAudioOutput final : public AudioOutput {
public:
    // Milliseconds of sound the server keeps ahead.
    static constexpr int kTargetLatencyMs = 40;
    // The same with a long buffer (setLongBuffer).
    static constexpr int kLongLatencyMs = 200;

    PulseAudioOutput(qint64 sampleRate, int channels, Render render);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput &) = delete;
    PulseAudioOutput &operator=(const PulseAudioOutput &) = delete;

    bool start(QString *error) override;
    void pause() override;
    bool isRunning() const override;
    void discard() override;
    // What the server and its sink hold ahead of what is heard (libpulse's interpolated
    // latency), 0 before the server has told its timing.
    double latency() const override;

    static AudioOutputFactory factory();

private:
    bool connectLocked(QString *error);
    void disconnectLocked();
    void write(size_t bytes);
    void configurationChanged();
    static void contextState(pa_context *context, void *user);
    static void streamState(pa_stream *stream, void *user);
    static void streamWrite(pa_stream *stream, size_t bytes, void *user);
    static void streamMoved(pa_stream *stream, void *user);
    static void subscription(pa_context *context, int type, uint32_t index, void *user);

    const qint64 m_sampleRate;
    const int m_channels;
    const Render m_render;
    pa_threaded_mainloop *m_mainloop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::atomic<bool> m_corked{true};
    std::atomic<bool> m_ready{false};
    std::vector<std::vector<float>> m_planar;
};

} // namespace czk
