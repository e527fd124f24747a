// The video library's full list grid holding 5,000 entries, each with a cover whose picture is
// already in the thumbnail cache, scrolled 600 steps of one row offscreen with the software
// renderer, beside a bare GridView of one Image per cell over the same cover files (its own
// picture cache warmed the same way) with the same cell size; both frame times (p50, p95).
// The entries share kCoverFiles pictures in turn, so that every cover stays in the thumbnail
// cache (it holds at most ThumbnailCache::kCountLimit).
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_watch_grid.
#include "bench/BenchEnvironment.h"
#include "bench/BenchMediaGrid.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/features/watch/WatchFullListViewModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 5000;
constexpr int kSteps = 600;
constexpr int kCoverFiles = 400;
// Rows scrolled through once before timing, so that both grids have drawn every picture.
constexpr int kWarmRows = kCoverFiles / 5 + 10;
constexpr QSize kSize(1060, 680);
constexpr QSize kCoverPixels(360, 480);

// kCoverFiles portrait pictures, each of its own colours, written as JPEG files.
QList<QUrl> writeCovers(const QTemporaryDir &dir)
{
    QList<QUrl> urls;
    for (int n = 0; n < kCoverFiles; ++n) {
        QImage picture(kCoverPixels, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, kCoverPixels.width(), kCoverPixels.height());
        gradient.setColorAt(0, QColor::fromHsv(n * 37 % 360, 160, 220));
        gradient.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 200, 90));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        const QString path = dir.filePath(QStringLiteral("cover%1.jpg").arg(n));
        picture.save(path, "JPEG", 85);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

QList<czk::WatchItem> entries(const QList<QUrl> &covers)
{
    QList<czk::WatchItem> items;
    for (int n = 1; n <= kEntries; ++n) {
        czk::WatchItem item;
        item.id = n;
        item.multimediaId = n;
        item.title = QStringLiteral("周星驰 - 功夫 %1 (director's cut, restored 4K)").arg(n);
        item.duration = 1800 + n % 5400;
        item.coverURL = covers[(n - 1) % covers.size()];
        items.append(item);
    }
    return items;
}

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenQuick quick(argc, argv);

    bench::SignedInEnvironment signedIn;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    QTemporaryDir coverDir;
    const QList<QUrl> covers = writeCovers(coverDir);
    // The cache warm: every cover decoded and held, as after the list had shown once.
    for (const QUrl &url : covers)
        quorvel::ThumbnailCache::store(quorvel::ThumbnailCache::key(url), QImage(url.toLocalFile()));

    quorvel::WatchFullListViewModel list(signedIn.env->screenServices(), czk::WatchSection::added);
    const QList<czk::WatchItem> items = entries(covers);
    quorvel::MediaFullListBenchAccess::fill(list, items);
    bench::ShownView grid = bench::showFullListGrid(quick.engine(), &list, "Watch", "watchFullListGrid", kSize);

    QStringList sources;
    for (const auto &item : items)
        sources << item.coverURL->toString();
    QStringListModel sourceModel(sources);
    bench::ShownView bare = bench::showBareGrid(quick.engine(), &sourceModel, R"(Image {
            required property string display
            width: host.cellW - 16
            height: width * 4 / 3
            source: display
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectCrop
        })", grid, kSize);

    const double step = grid.flickable->property("cellHeight").toDouble();
    const bench::ScrollTimes times = bench::scrollRows(grid, bare, step, kWarmRows, kSteps);
    std::printf("grid of %d entries with covers (%d picture files, cache warm), %d scroll steps of one row "
                "(%.0f points; ms per frame)\n",
                kEntries, kCoverFiles, kSteps, step);
    bench::reportScroll("full list grid", times, 2.5);
    return 0;
}
