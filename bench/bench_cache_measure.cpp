// The settings' cache measurement over generated cache folders of 50,000 files: the stream
// cache (sparse ".cache" files with their ".map" block maps), the web engine's folder (many small
// files in nested folders) and the temporary folders, with hidden files among them. The three
// measurements are timed beside GNU `du -s -B1` of the same folders in the same run (warm cache,
// medians of 7). Prints both times, the ratio (aim: at most 1.5) and both byte counts (du also
// counts the hidden files the settings leave out).
//
//   bench_cache_measure [folder for the caches, default the system's temporary folder]
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "Quorvel/features/settings/SettingsCacheSizes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 50000;
constexpr int kVideos = 500;       // each a sparse .cache and its .map
constexpr int kWebFolders = 400;
constexpr int kRuns = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void writeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(QByteArray(bytes, 'q'));
}

// A 64 MiB file of which only a few 256 KiB blocks are written.
void writeSparse(const QString &path, int seed)
{
    const QByteArray block(256 * 1024, 'v');
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, qint64(64) << 20) != 0)
        std::abort();
    for (int i = 0; i < 1 + seed % 4; ++i) {
        if (::pwrite(fd, block.constData(), block.size(), qint64(i * 17 + seed % 13) << 20) != block.size())
            std::abort();
    }
    ::close(fd);
}

int makeCaches(const quorvel::CacheFolders &folders)
{
    int made = 0;
    QDir().mkpath(folders.video);
    for (int i = 0; i < kVideos; ++i, made += 2) {
        const QString name = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
        writeSparse(QDir(folders.video).filePath(name + QStringLiteral(".cache")), i);
        writeFile(QDir(folders.video).filePath(name + QStringLiteral(".cache.map")), 64 + i % 200);
    }
    // Hidden files and folders among them, which the measurement leaves out.
    for (int i = 0; i < 100; ++i, ++made)
        writeFile(QDir(folders.video).filePath(QStringLiteral(".partial-%1").arg(i)), 4096);
    const QString web = folders.web.first();
    const int webFiles = (kFiles - made) * 7 / 10;
    for (int i = 0; i < webFiles; ++i, ++made) {
        const QString folder = QDir(web).filePath(QStringLiteral("Default/Cache/%1/%2").arg(i % kWebFolders).arg(i % 7));
        if (i < kWebFolders * 7)
            QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(i % 50 == 0 ? QStringLiteral(".lock-%1").arg(i) : QStringLiteral("f_%1").arg(i)),
                  300 + (i * 37) % 9000);
    }
    int left = kFiles - made;
    for (int i = 0; i < left; ++i, ++made) {
        const QString root = folders.tmp.at(i % 2);
        const QString folder = QDir(root).filePath(QStringLiteral("unpacked-%1").arg(i % 100));
        if (i < 200)
            QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("part-%1.bin").arg(i)), 1000 + (i * 53) % 20000);
    }
    return made;
}

qint64 duBytes(const QStringList &folders, double &seconds)
{
    QProcess du;
    const auto start = Clock::now();
    du.start(QStringLiteral("du"), QStringList{QStringLiteral("-s"), QStringLiteral("-B1"), QStringLiteral("-c")} + folders);
    du.waitForFinished(-1);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const QList<QByteArray> lines = du.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? -1 : lines.last().split('\t').first().toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("bench-cache-XXXXXX")));
    const QString caches = dir.filePath(QStringLiteral("caches"));
    czk::StreamCacheMaintenance::configure({.cachesDirectory = caches});
    const quorvel::CacheFolders folders = quorvel::CacheFolders::standard();
    for (const QString &folder : folders.tmp)
        QDir().mkpath(folder);
    const int made = makeCaches(folders);
    const QStringList all = QStringList{folders.video} + folders.web + folders.tmp;

    // Warm both once, then alternate.
    quorvel::CacheSizes sizes = quorvel::measureCacheSizes(folders);
    double ignored = 0;
    qint64 du = duBytes(all, ignored);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        sizes = quorvel::measureCacheSizes(folders);
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        double seconds = 0;
        du = duBytes(all, seconds);
        theirs.push_back(seconds);
    }
    const qint64 total = sizes.video + sizes.web + sizes.tmp;
    std::printf("files: %d\n", made);
    std::printf("settings measurement: %.1f ms (video %lld, web %lld, tmp %lld: %lld bytes)\n", median(ours) * 1000,
                (long long)sizes.video, (long long)sizes.web, (long long)sizes.tmp, (long long)total);
    std::printf("du -s -B1:            %.1f ms (%lld bytes, hidden files included)\n", median(theirs) * 1000,
                (long long)du);
    std::printf("ratio: %.2f (aim: at most 1.5)\n", median(ours) / median(theirs));
    return 0;
}
