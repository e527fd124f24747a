// A private PulseAudio daemon for tests that play into a real sound server.
#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace playbacktest {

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
        // A daemon on the session bus takes the name org.PulseAudio1, and a second one there
        // (another test's, the suite's tests sharing one bus) finds it taken and quits: this
        // one stays off the bus, as nothing of it is reached through the bus.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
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
        // Ready once the daemon listens: its socket file appears a moment before that, and a
        // client connecting in between is refused.
        QElapsedTimer waited;
        waited.start();
        while (!m_ready && waited.elapsed() < 5000) {
            QLocalSocket probe;
            probe.connectToServer(m_socket);
            m_ready = probe.waitForConnected(100);
            if (!m_ready)
                QThread::msleep(5);
        }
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

} // namespace playbacktest
