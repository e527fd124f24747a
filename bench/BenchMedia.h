#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace bench {

// The machine's load over the last minute, printed beside each figure.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

// A 1080p H.264 file made once with ffmpeg (24 fps, a key frame every 2 s, `bitrate`, AAC sound
// unless left out) and kept in `folder`; empty when ffmpeg fails.
inline QString media1080p(const QString &folder, const QString &name, int seconds, const QString &bitrate = QStringLiteral("4M"),
                          bool sound = true)
{
    const QString path = folder + u'/' + name;
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(folder);
    std::printf("making %s ...\n", qPrintable(path));
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=1920x1080:rate=24:duration=%1").arg(seconds)};
    if (sound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("veryfast")
              << QStringLiteral("-b:v") << bitrate << QStringLiteral("-g") << QStringLiteral("48") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p");
    if (sound)
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac");
    arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-f") << QStringLiteral("mp4")
              << path + QStringLiteral(".part");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ffmpeg.waitForFinished(900000);
    if (ffmpeg.exitCode() != 0 || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

} // namespace bench
