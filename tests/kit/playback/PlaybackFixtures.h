// Shared helpers of the playback engine's tests: fixture paths and waiting for conditions
// that other threads bring about.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <thread>

namespace playbacktest {

// A file of tests/fixtures/<folder>.
inline QString fixturePath(const QString &folder, const QString &name)
{
    QString root = qEnvironmentVariable("QUORVEL_SOURCE_ROOT");
    if (root.isEmpty())
        root = QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -5);
    return root + QStringLiteral("/tests/fixtures/") + folder + u'/' + name;
}
inline QString mediaPath(const QString &name)
{
    return fixturePath(QStringLiteral("media"), name);
}

// Runs the main thread's events until the condition holds or the time is up; answers the
// condition.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the main thread's events for a while.
inline void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

} // namespace playbacktest
