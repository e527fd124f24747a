// What opening and closing books in the reader window leaves behind: a book served by the stand-in
// service is opened in the reader window (its controller, its window of the viewers' engine, the
// software scene graph offscreen), shown until its page is drawn, turned a few pages, its contents
// panel opened and closed, then the window closed and deleted, 50 times; the resident memory of
// the process is printed after the first round (everything made once is there by then) and after
// the last, as read from /proc/self/status and again once malloc_trim has given back what the heap
// keeps free, each once the background work the closed books left running has ended. Aim: the
// last within a few MB of the first.
//   bench/bench_reader_soak BOOK [ROUNDS]
// Build with -DQUORVEL_BUILD_BENCH=ON in a RelWithDebInfo build folder; run it under heaptrack to
// see what a round keeps: with QUORVEL_SOAK_QUICK_EXIT=1 it ends without running any destructor,
// so that heaptrack's leaks are everything still held after the last round.
#include "CoreZarnKit/ebook/EbookService.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookReaderWindowController.h"
#include "Quorvel/features/reader/source/EbookTextSource.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "BenchStandInBooks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/memory/FreedMemory.h"
#include "tests/support/StandInService.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void drain()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Memory {
    qint64 resident = 0;
    qint64 trimmed = 0;
};

// What the process holds once the work the closed books left running has ended, and the
// reader's layout threads, which end after it, have ended.
Memory memory()
{
    quorvel::EbookTextSource::waitForBackgroundLayouts();
    QThreadPool::globalInstance()->waitForDone();
    drain();
    quorvel::EbookTextSource::waitForBackgroundLayouts();
    // The script heap of the windows' engine collects its garbage in its own time.
    if (qEnvironmentVariableIsSet("QUORVEL_SOAK_COLLECT"))
        quorvel::QuickUi::viewerWindowEngine().collectGarbage();
    Memory now;
    now.resident = residentKiB();
    platform::returnFreedMemory();
    now.trimmed = residentKiB();
    return now;
}

} // namespace

int main(int argc, char **argv)
{
    // The heaps as the program sets them up.
    platform::setUpProcessHeaps();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reader_soak BOOK [ROUNDS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsSet("QUORVEL_SOAK_ONE_WORKER"))
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(2, atoi(argv[2])) : 50;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    quorvel::test::StandInService::shared().routeAllHosts();
    QTemporaryDir dir;
    auto cache = std::make_shared<czk::PreviewAssetCache>(dir.filePath(QStringLiteral("cache")));
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    quorvel::EbookReaderWindowController::Slot slot;
    const QString name = QFileInfo(path).fileName();
    Memory first;
    for (int round = 0; round < rounds; ++round) {
        // A new address each round: the book is fetched into the cache the first time only.
        const auto addresses = bench::serveBook(QStringLiteral("/books/") + name, bytes);
        quorvel::EbookReaderModel::Services services;
        services.books = std::make_shared<czk::EbookService>(addresses, cache);
        services.defaults = &defaults;
        // To tell apart what the background page count keeps.
        services.measuresPages = !qEnvironmentVariableIsSet("QUORVEL_SOAK_NO_PAGE_COUNT");
        czk::FileItem item;
        item.name = name;
        item.ext = QFileInfo(path).suffix().toLower();
        item.size = bytes.size();
        item.pickCode = QStringLiteral("pcsoak");
        auto model = std::make_shared<quorvel::EbookReaderModel>(services, item, std::nullopt);
        QPointer<quorvel::EbookReaderModel> watched(model.get());
        quorvel::EbookReaderWindowController::presentModel(slot, model);
        quorvel::EbookReaderWindowController *controller = slot.open();
        model.reset();
        if (!controller || !bench::spinUntil([&] { return watched && !watched->isLoading() && watched->currentLayout(); }, 120)) {
            std::fprintf(stderr, "round %d: the book did not open\n", round);
            return 1;
        }
        for (int turn = 0; turn < 4; ++turn) {
            watched->nextPage();
            drain();
            (void)controller->window()->grabWindow();
        }
        watched->setActivePanel(quorvel::ReaderPanel::toc);
        drain();
        (void)controller->window()->grabWindow();
        watched->setActivePanel(std::nullopt);
        drain();
        controller->closeAction();
        drain();
        if (!bench::spinUntil([&] { return !watched; }, 30)) {
            std::fprintf(stderr, "round %d: the closed reader's model is still alive\n", round);
            return 1;
        }
        drain();
        if (round == 0)
            first = memory();
    }
    const Memory last = memory();
    std::printf("%s opened and closed in the reader window %d times (resident memory, MB)\n", qPrintable(name), rounds);
    std::printf("%-34s %8.1f   trimmed %8.1f\n", "after the first round", double(first.resident) / 1024, double(first.trimmed) / 1024);
    std::printf("%-34s %8.1f   trimmed %8.1f\n", "after the last round", double(last.resident) / 1024, double(last.trimmed) / 1024);
    std::printf("%-34s %8.2f   trimmed %8.2f   (aim: within a few MB in all)   load %s\n", "growth per round",
                double(last.resident - first.resident) / 1024 / (rounds - 1), double(last.trimmed - first.trimmed) / 1024 / (rounds - 1),
                qPrintable(bench::loadAverageLine()));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("QUORVEL_SOAK_QUICK_EXIT"))
        std::_Exit(0);
    return 0;
}
