// Shared helpers of the playback engine's tests: fixture paths and waiting for conditions
// that other threads bring about.
#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "ffcore/FFCore.h"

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
        root = QStringLiteral(QUORVEL_SOURCE_ROOT_FALLBACK);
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

struct DecodedFrame {
    czk::PixelBufferRef picture;
    double time = 0;
    FFVideoColor color{};
};

// The first video frame at or after `at` seconds of a medium, decoded by the playback core.
inline DecodedFrame decodeFrame(const QString &path, double at = 0)
{
    DecodedFrame frame;
    FFSession *s = ffcore_create();
    FFOpenOptions options{};
    options.threaded = 1;
    const QByteArray url = path.toUtf8();
    if (ffcore_open(s, url.constData(), &options) == 0 && (at <= 0 || ffcore_seek(s, at) == 0)) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            int status = -1;
            FFPixelBuffer *b = ffcore_read_video_frame(s, &frame.time, &status, &frame.color);
            if (b) {
                frame.picture = czk::PixelBufferRef::adopt(b);
                break;
            }
            if (status != 2 && status != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ffcore_destroy(s);
    return frame;
}

} // namespace playbacktest
