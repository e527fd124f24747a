#pragma once

#include "CoreZarnKit/playback/AudioOutput.h"

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace czk {

// An audio output that writes what it pulls to a WAV file (32-bit float, interleaved), for
// tests: either in real time on a thread of its own, as a sound card would, or only when the
// test calls pull(), so that the audio clock moves exactly as far as the test says.
class WavFileAudioOutput final : public AudioOutput {
public:
    enum class Pace { realTime, manual };

    WavFileAudioOutput(const QString &path, qint64 sampleRate, int channels, Render render, Pace pace);
    ~WavFileAudioOutput() override;

    bool start(QString *error) override;
    void pause() override;
    bool isRunning() const override { return m_running.load(); }

    // Manual pace: pulls frames now, on the calling thread, when running.
    void pull(qint64 frames);
    // Completes the file's header; the file stays readable while the output lives.
    void finish();
    qint64 framesWritten() const { return m_framesWritten.load(); }
    qint64 sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Makes start() fail, as a device that refuses the format would.
    void setRefusesToStart(bool refuses) { m_refuses = refuses; }
    // Stops pulling as a device that went away would, and reports a configuration change.
    void simulateDeviceLoss();
    // Reports this much sound as held and not yet heard, as a device with a buffer would.
    void setLatency(double seconds) { m_latency = seconds; }
    double latency() const override { return m_latency.load(); }

private:
    void pullLocked(qint64 frames);
    void loop();

    const qint64 m_sampleRate;
    const int m_channels;
    const Render m_render;
    const Pace m_pace;
    QFile m_file;
    std::mutex m_lock; // the file and the buffers: pulls are serialised
    std::vector<std::vector<float>> m_planar;
    std::vector<float> m_interleaved;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_refuses{false};
    std::atomic<qint64> m_framesWritten{0};
    std::atomic<double> m_latency{0};
    std::mutex m_threadLock;
    std::condition_variable m_wake;
    bool m_stopThread = false;
    std::thread m_thread;
};

} // namespace czk
