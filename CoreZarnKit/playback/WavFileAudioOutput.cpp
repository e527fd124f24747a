/*
 * Plays audio into a WAV file: the render callback fills one buffer per channel, pullLocked()
 * interleaves them and appends them to the file, and finish() writes the real sizes into the
 * header. At real-time pace a thread running loop() works out from the steady clock how many
 * frames are due; at manual pace the caller of pull() decides. Both paths obey m_running and take
 * m_lock, which guards the file and the buffers, while m_threadLock guards only the stop flag and
 * the wait.
 */
#include "CoreZarnKit/playback/WavFileAudioOutput.h"

#include "platform/numeric/SaturatingCast.h"

#include <QtEndian>

#include <chrono>

namespace czk {

namespace {

// Also the length of each channel buffer, so no single render call may ask for more.
constexpr qint64 kMaxPullFrames = 4096;
constexpr auto kRealTimeStep = std::chrono::milliseconds(5);

QByteArray wavHeader(qint64 rate, int channels, qint64 frames)
{
    const quint32 dataBytes = quint32(std::min<qint64>(frames * channels * 4, 0xFFFFFFF0LL));
    QByteArray h(44, '\0');
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    h.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples. 100 stereo
    // frames are 800 data bytes, giving 836 here.
    put32(4, 36 + dataBytes);
    h.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 3); // IEEE float
    put16(22, quint16(channels));
    put32(24, quint32(rate));
    put32(28, quint32(rate * channels * 4));
    put16(32, quint16(channels * 4));
    put16(34, 32);
    h.replace(36, 4, "data");
    put32(40, dataBytes);
    return h;
}

} // namespace

WavFileAudioOutput::WavFileAudioOutput(const QString &path, qint64 sampleRate, int channels, Render render, Pace pace)
    : m_sampleRate(sampleRate), m_channels(std::max(channels, 1)), m_render(std::move(render)), m_pace(pace),
      m_file(path), m_planar(size_t(m_channels), std::vector<float>(kMaxPullFrames))
{
    if (m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        m_file.write(wavHeader(m_sampleRate, m_channels, 0));
    // The thread starts last because loop() uses the file and both buffers at once.
    m_interleaved.resize(size_t(kMaxPullFrames * m_channels));
    if (m_pace == Pace::realTime)
        m_thread = std::thread([this] { loop(); });
}

WavFileAudioOutput::~WavFileAudioOutput()
{
    {
        // Set under the lock so that loop() cannot miss it between its check and its wait. The
        // join comes before finish(), so no pull is still running when the header is completed.
        std::lock_guard lock(m_threadLock);
        m_stopThread = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    finish();
}

bool WavFileAudioOutput::start(QString *error)
{
    if (m_refuses) {
        if (error)
            *error = QStringLiteral("the device refuses %1 channels at %2 Hz").arg(m_channels).arg(m_sampleRate);
        return false;
    }
    m_running = true;
    m_wake.notify_all();
    return true;
}

void WavFileAudioOutput::pause()
{
    m_running = false;
}

void WavFileAudioOutput::simulateDeviceLoss()
{
    // Cleared before the callback, so a handler sees the output stopped and may call start() again
    // without that being undone here.
    m_running = false;
    if (onConfigurationChange)
        onConfigurationChange();
}

void WavFileAudioOutput::pull(qint64 frames)
{
    if (!m_running)
        return;
    std::lock_guard lock(m_lock);
    pullLocked(frames);
}

void WavFileAudioOutput::pullLocked(qint64 frames)
{
    std::vector<float *> channels(static_cast<size_t>(m_channels));
    while (frames > 0) {
        // A long pull is split to fit the buffers: 10000 frames become 4096, 4096 and 1808.
        const qint64 n = std::min(frames, kMaxPullFrames);
        for (int c = 0; c < m_channels; ++c)
            channels[size_t(c)] = m_planar[size_t(c)].data();
        m_render(channels.data(), m_channels, n);
        for (qint64 i = 0; i < n; ++i) {
            // In stereo, channel 1 of frame 3 lands at index 3 * 2 + 1 = 7.
            for (int c = 0; c < m_channels; ++c)
                m_interleaved[size_t(i * m_channels + c)] = m_planar[size_t(c)][size_t(i)];
        }
        m_file.write(reinterpret_cast<const char *>(m_interleaved.data()), qint64(n * m_channels) * 4);
        m_framesWritten += n;
        frames -= n;
    }
}

void WavFileAudioOutput::finish()
{
    std::lock_guard lock(m_lock);
    if (!m_file.isOpen())
        return;
    const qint64 end = m_file.pos();
    m_file.seek(0);
    m_file.write(wavHeader(m_sampleRate, m_channels, m_framesWritten));
    // Going back to the end lets later pulls append after the audio; calling finish() again then
    // brings the header up to date.
    m_file.seek(end);
    m_file.flush();
}

void WavFileAudioOutput::loop()
{
    using clock = std::chrono::steady_clock;
    bool wasRunning = false;
    clock::time_point since;
    qint64 pulledSince = 0;
    std::unique_lock threadLock(m_threadLock);
    while (!m_stopThread) {
        m_wake.wait_for(threadLock, kRealTimeStep);
        if (m_stopThread)
            break;
        const bool running = m_running;
        // Each start seen here begins a new count, so paused time is never rendered as a burst.
        if (running && !wasRunning) {
            since = clock::now();
            pulledSince = 0;
        }
        wasRunning = running;
        if (!running)
            continue;
        const double elapsed = std::chrono::duration<double>(clock::now() - since).count();
        // Counted from the start rather than per wake, so late wakes and rounding do not add up.
        // At 48000 Hz, 5 ms makes 240 frames due; a wake at 12 ms then owes 576 - 240 = 336.
        const qint64 due = platform::saturatingToInt64(elapsed * double(m_sampleRate)) - pulledSince;
        if (due <= 0)
            continue;
        // Released while rendering, so the destructor can set the stop flag meanwhile and the two
        // locks are never held together.
        threadLock.unlock();
        {
            std::lock_guard lock(m_lock);
            pullLocked(due);
        }
        pulledSince += due;
        threadLock.lock();
    }
}

} // namespace czk
