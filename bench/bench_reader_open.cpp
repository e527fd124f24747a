// The longest stall of the main thread while a long book opens in the reader view, and when its
// first page shows: the book is served by the stand-in service and opened in the reader view
// (1100 × 760, the software scene graph offscreen) as the reader window opens it; a timer due
// every 2 ms records the longest time the event loop went without running it, from the open until
// every background count of the book has come back and the reader has been still for 3 s (the
// delayed layout of the neighbouring chapters included). Aim: at most 0.5 s. The figure has no
// reference: a stall is what a user sees whatever the machine, so print `cat /proc/loadavg` beside it.
//   bench/bench_reader_open BOOK...   (books made by bench/make_long_books.py OUT_DIR)
// Build with -DQUORVEL_BUILD_BENCH=ON in a RelWithDebInfo build folder.
#include "CoreZarnKit/ebook/EbookService.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "BenchQuickFrames.h"
#include "BenchStandInBooks.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/StandInService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr QSize kWindow{1100, 760};
constexpr int kTickMs = 2;
constexpr qint64 kStillMs = 3000;

struct Figures {
    double longestStallMs = 0;
    double firstPageMs = 0;
    double openedMs = 0;
    qint64 pages = 0;
    qsizetype chapters = 0;
};

bool openOnce(const QString &path, const QString &dir, int run, Figures &figures)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(path).fileName();
    const QString urlPath = QStringLiteral("/books/%1/%2").arg(run).arg(name);
    const auto addresses = bench::serveBook(urlPath, bytes);
    auto cache = std::make_shared<czk::PreviewAssetCache>(dir + QStringLiteral("/cache%1").arg(run));
    platform::UserDefaults defaults(dir + QStringLiteral("/defaults%1.json").arg(run));
    quorvel::EbookReaderModel::Services services;
    services.books = std::make_shared<czk::EbookService>(addresses, cache);
    services.defaults = &defaults;
    czk::FileItem item;
    item.name = name;
    item.ext = QFileInfo(path).suffix().toLower();
    item.size = bytes.size();
    item.pickCode = QStringLiteral("pcbench%1").arg(run);
    quorvel::EbookReaderModel model(services, item, std::nullopt);
    quorvel::EbookReaderViewModel view(&model);
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double longest = 0;
    QTimer ticks;
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - last) / 1e6 - kTickMs);
        last = now;
    });
    ticks.start();
    // The view opens the book when it comes on screen.
    bench::ShownView shown = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            required property EbookReaderViewModel view
            EbookReaderView { objectName: "reader"; anchors.fill: parent; view: host.view }
        })",
                                             {{QStringLiteral("view"), QVariant::fromValue(&view)}}, "reader", kWindow);
    double firstPage = -1;
    double opened = -1;
    qint64 stillSince = -1;
    qint64 lastPosition = -1;
    const bool done = bench::spinUntil(
        [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (opened < 0 && !model.isLoading())
                opened = now;
            if (firstPage < 0 && model.currentLayout()) {
                (void)shown.window->grabWindow();
                firstPage = double(clock.nsecsElapsed()) / 1e6;
            }
            if (model.errorMessage())
                return true;
            const bool counted = !model.measuredPageCounts().empty() && !model.chapterCharCounts().empty();
            const qint64 position = model.currentChapterIndex() * 100000 + model.currentPageInChapter();
            if (!counted || firstPage < 0 || position != lastPosition) {
                stillSince = -1;
                lastPosition = position;
                return false;
            }
            if (stillSince < 0)
                stillSince = clock.elapsed();
            return clock.elapsed() - stillSince >= kStillMs;
        },
        600);
    ticks.stop();
    if (!done || model.errorMessage() || !model.document()) {
        std::fprintf(stderr, "%s did not open: %s\n", qPrintable(name), qPrintable(model.errorMessage().value_or(QStringLiteral("time-out"))));
        return false;
    }
    figures.longestStallMs = longest;
    figures.firstPageMs = firstPage;
    figures.openedMs = opened;
    figures.pages = model.estimatedTotalPages();
    figures.chapters = model.document()->chapters.size();
    model.teardown();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reader_open BOOK...\n");
        return 2;
    }
    quorvel::test::StandInService::shared().routeAllHosts();
    QTemporaryDir dir;
    std::printf("the longest main-thread stall while a book opens in the reader view, %d x %d, and when its first page shows\n",
                kWindow.width(), kWindow.height());
    int run = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<Figures> runs;
        for (int repeat = 0; repeat < 3; ++repeat) {
            Figures figures;
            if (!openOnce(QString::fromLocal8Bit(argv[i]), dir.path(), run++, figures))
                return 1;
            runs.push_back(figures);
        }
        std::sort(runs.begin(), runs.end(), [](const Figures &a, const Figures &b) { return a.longestStallMs < b.longestStallMs; });
        const Figures &median = runs[1];
        std::printf("%-22s %6lld pages, %5lld chapters: longest stall %7.1f ms (median of 3; worst %.1f; aim <= 500), "
                    "opened at %.0f ms, first page drawn at %.0f ms   load %s\n",
                    qPrintable(QFileInfo(QString::fromLocal8Bit(argv[i])).fileName()), qlonglong(median.pages), qlonglong(median.chapters),
                    median.longestStallMs, runs.back().longestStallMs, median.openedMs, median.firstPageMs, qPrintable(bench::loadAverageLine()));
    }
    return 0;
}
