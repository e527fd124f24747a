#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>

namespace bench {

// A 1080p H.264 file with AAC sound made once with ffmpeg (24 fps, a key frame every 2 s,
// about 4 Mbit/s) and kept in `folder`; empty when ffmpeg fails.
inline QString media1080p(const QString &folder, const QString &name, int seconds)
{
    const QString path = folder + u'/' + name;
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(folder);
    std::printf("making %s ...\n", qPrintable(path));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=24:duration=%1").arg(seconds), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-b:v"), QStringLiteral("4M"), QStringLiteral("-g"), QStringLiteral("48"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4"),
                  path + QStringLiteral(".part")});
    ffmpeg.waitForFinished(900000);
    if (ffmpeg.exitCode() != 0 || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

} // namespace bench
