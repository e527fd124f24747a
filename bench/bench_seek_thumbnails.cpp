// Seek previews from the original file against the stand-in service: a 60 s 1080p H.264 file
// (made once with ffmpeg and kept in the system's temporary folder), twenty buckets spread over
// it, each decoded
//   cold  a new original-file backend per bucket (open, seek, decode),
//   warm  one backend already open (seek, decode),
//   cache one backend reading the player's stream cache read-only (the whole file cached),
// beside the reference run in the same program for each bucket:
//   ffmpeg -ss T -i <address> -frames:v 1 -vf scale=320:-1 -f rawvideo -
// Medians; the aims are cold at most 1.0 x and warm at most 0.5 x the reference. Then 100 hover
// requests in one second over a fresh provider (a sweep across the timeline, one every 10 ms),
// and how many pictures reached the view.
//
//   bench_seek_thumbnails [buckets, default 20]
#include "bench/BenchMedia.h"
#include "tests/support/StandInService.h"

#include "CoreZarnKit/seekthumbnail/OriginSeekThumbnailBackend.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"
#include "ffcore/mcio/FFMcioBlocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

using czk::OriginSeekThumbnailBackend;
using czk::SeekFrameResult;
using czk::SeekThumbnailSourceConfig;

namespace {

constexpr double kDuration = 60;
const QString kName = QStringLiteral("bench_seek_1080p.mp4");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The player's stream cache of the whole file: the file's bytes at their own offsets and a
// block map with every block present.
bool writeStreamCache(const QString &media, const QString &cachePath)
{
    QFile::remove(cachePath);
    if (!QFile::copy(media, cachePath))
        return false;
    FFMcioBlocks blocks;
    blocks.reset(QFileInfo(media).size());
    for (int64_t i = 0; i < blocks.block_count; ++i)
        blocks.set(i);
    return mcio_map_write_file(blocks, (cachePath + QStringLiteral(".map")).toStdString());
}

double ffmpegMs(const QString &url, double at)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-ss"), QString::number(at, 'f', 3), QStringLiteral("-i"), url,
                  QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"), QStringLiteral("scale=320:-1"),
                  QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.exitCode() == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

template<typename F>
double timedMs(F &&work, bool &ok)
{
    QElapsedTimer timer;
    timer.start();
    ok = work().kind == SeekFrameResult::Kind::ok;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int buckets = argc > 1 ? std::clamp(atoi(argv[1]), 1, 30) : 20;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/quorvel-bench");
    // Picture only, about 2 Mbit/s.
    const QString media = bench::media1080p(folder, kName, int(kDuration), QStringLiteral("2M"), false);
    if (media.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the test file\n");
        return 1;
    }
    qputenv("QUORVEL_STANDIN_MEDIA_DIR", folder.toUtf8());
    auto &service = quorvel::test::StandInService::shared();
    const QString url = service.httpUrl(QStringLiteral("/__media/") + kName).toString();
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("stream.cache"));
    if (!writeStreamCache(media, cachePath)) {
        std::fprintf(stderr, "the stream cache could not be written\n");
        return 1;
    }

    SeekThumbnailSourceConfig config;
    config.urlString = url;
    config.headers = {{QStringLiteral("User-Agent"), QStringLiteral("QuorvelBench")}};
    config.duration = kDuration;
    SeekThumbnailSourceConfig cached = config;
    cached.cachePath = cachePath;

    // Buckets spread over the timeline, in an order that jumps about as a pointer does.
    const qint64 count = czk::SeekThumbnailGeometry::bucketCount(kDuration);
    std::vector<qint64> order;
    for (int i = 0; i < buckets; ++i)
        order.push_back((i * 7) % count);

    OriginSeekThumbnailBackend warm(config);
    OriginSeekThumbnailBackend fromCache(cached);
    warm.warmUp();
    fromCache.warmUp();
    std::vector<double> cold, warmMs, cacheMs, reference;
    int failures = 0;
    for (const qint64 bucket : order) {
        bool ok = false;
        {
            OriginSeekThumbnailBackend fresh(config);
            cold.push_back(timedMs([&] { return fresh.decodeFrame(bucket, kDuration, {}); }, ok));
            failures += ok ? 0 : 1;
        }
        warmMs.push_back(timedMs([&] { return warm.decodeFrame(bucket, kDuration, {}); }, ok));
        failures += ok ? 0 : 1;
        cacheMs.push_back(timedMs([&] { return fromCache.decodeFrame(bucket, kDuration, {}); }, ok));
        failures += ok ? 0 : 1;
        reference.push_back(ffmpegMs(url, czk::SeekThumbnailGeometry::time(bucket, kDuration)));
    }
    const double ref = median(reference);
    std::printf("1080p H.264, %lld s, %lld buckets, median of %d (ms)\n", qint64(kDuration), count, buckets);
    std::printf("%-8s %10s %10s %8s %8s\n", "path", "ours", "ffmpeg", "ratio", "aim");
    std::printf("%-8s %10.1f %10.1f %8.2f %8s\n", "cold", median(cold), ref, median(cold) / ref, "<= 1.0");
    std::printf("%-8s %10.1f %10.1f %8.2f %8s\n", "warm", median(warmMs), ref, median(warmMs) / ref, "<= 0.5");
    std::printf("%-8s %10.1f %10.1f %8.2f %8s\n", "cache", median(cacheMs), ref, median(cacheMs) / ref, "-");
    if (failures > 0)
        std::printf("decodes without a picture: %d\n", failures);

    // 100 hover requests in one second, sweeping the timeline.
    auto provider = czk::SeekThumbnailProvider::makeOrigin(config);
    std::set<qint64> shown;
    provider->onThumbnail = [&](qint64 bucket, const czk::PixelBufferRef &) { shown.insert(bucket); };
    provider->warmUp();
    QElapsedTimer sweep;
    sweep.start();
    for (int i = 0; i < 100; ++i) {
        provider->requestThumbnail(kDuration * i / 100.0);
        while (sweep.elapsed() < (i + 1) * 10)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const size_t inTheSecond = shown.size();
    std::printf("hover: 100 requests in %lld ms, %zu pictures shown within that second (exact pictures, "
                "prefetches included)\n",
                sweep.elapsed(), inTheSecond);
    provider->close();
    return failures > 0 ? 2 : 0;
}
