#include "CoreZarnKit/playback/PulseAudioOutput.h"

#include "PlaybackFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>

using czk::PulseAudioOutput;
using playbacktest::waitUntil;

namespace {

// A PulseAudio daemon of this test alone, with one null sink, on a socket in a temporary
// folder; PULSE_SERVER points this process at it while it lives.
class PrivatePulse {
public:
    PrivatePulse()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return;
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                  QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                                  QStringLiteral("-L"),
                                  QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket),
                                  QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=null")});
        if (!m_process.waitForStarted(3000))
            return;
        m_server = QStringLiteral("unix:") + m_socket;
        qputenv("PULSE_SERVER", m_server.toUtf8());
        m_ready = waitUntil([&] { return QFile::exists(m_socket); }, 5000);
    }
    ~PrivatePulse()
    {
        stop();
        qunsetenv("PULSE_SERVER");
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(3000);
        }
    }
    bool ready() const { return m_ready; }
    QByteArray server() const { return m_server.toUtf8(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_socket, m_server;
    bool m_ready = false;
};

} // namespace

TEST(PulseAudioOutput, PlaysIntoTheServerAndNoticesItGoing)
{
    PrivatePulse pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no pulseaudio daemon";

    std::atomic<qint64> rendered{0};
    PulseAudioOutput output(48000, 2, [&](float *const *channels, int count, qint64 frames) {
        for (qint64 i = 0; i < frames; ++i) {
            const float s = 0.5f * float(std::sin(2 * std::numbers::pi * 1000 * double(rendered + i) / 48000));
            for (int c = 0; c < count; ++c)
                channels[c][i] = s;
        }
        rendered += frames;
    });
    std::atomic<int> changes{0};
    output.onConfigurationChange = [&] { ++changes; };
    EXPECT_FALSE(output.isRunning());

    // Record what reaches the null sink.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 1};
    int error = 0;
    pa_simple *monitor = pa_simple_new(pulse.server().constData(), "test", PA_STREAM_RECORD, "null.monitor", "monitor",
                                       &format, nullptr, nullptr, &error);
    ASSERT_TRUE(monitor) << pa_strerror(error);

    QString why;
    ASSERT_TRUE(output.start(&why)) << why.toStdString();
    EXPECT_TRUE(output.isRunning());
    std::vector<float> recorded(48000 / 2);
    ASSERT_EQ(pa_simple_read(monitor, recorded.data(), recorded.size() * sizeof(float), &error), 0);
    pa_simple_free(monitor);
    double sum = 0;
    for (const float s : recorded)
        sum += double(s) * s;
    // The tone came through (somewhere in the half second recorded).
    EXPECT_GT(std::sqrt(sum / double(recorded.size())), 0.05);
    // Consumed is heard: what was rendered is about what played, plus the short buffer.
    const qint64 before = rendered;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NEAR(double(rendered - before) / 48000, 0.3, 0.1);

    output.pause();
    EXPECT_FALSE(output.isRunning());
    const qint64 paused = rendered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(rendered - paused, 48000 / 10);
    ASSERT_TRUE(output.start(nullptr));

    // The server goes away: a configuration change, and the output no longer runs.
    pulse.stop();
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }, 5000));
    EXPECT_FALSE(output.isRunning());
    EXPECT_FALSE(output.start(&why));
}
