// A folder upload's intake on a generated tree of 50,000 files in 2,000 folders:
//  - the scan with the upload filter and the intake's stop count, beside GNU
//    `find DIR -printf '%s %P\n'` over the same tree (warm cache, medians of 5);
//  - the feeder handing the files to an upload engine (which starts nothing) in batches of
//    500, with the longest stall of the main thread's event loop meanwhile, measured as the
//    longest gap between the ticks of a zero-interval timer, and beside it the longest time the
//    main thread spent on the processor between two ticks (on a loaded machine a gap also holds
//    the time the thread waited for a processor).
// Prints the times, the ratio to find and the stall.
//
//   bench_upload_scan [folder for the tree, default the system's temporary folder]
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadFolderScanner.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/features/files/intake/FolderUploadFeeder.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace intake = quorvel::FilesUploadIntake;
using Clock = std::chrono::steady_clock;

constexpr int kTopFolders = 40;
constexpr int kSubfolders = 49;  // 40 + 40 x 49 = 2,000 folders
constexpr int kFiles = 50000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the calling thread.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 50,000 files spread evenly over the 2,000 folders, sizes 0 to 4,095 (sparse).
void makeTree(const QString &root)
{
    QStringList folders;
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/目录 %1").arg(t);
        folders << top;
        for (int s = 0; s < kSubfolders; ++s)
            folders << top + QStringLiteral("/sub %1").arg(s);
    }
    for (const QString &folder : folders)
        QDir().mkpath(folder);
    for (int n = 0; n < kFiles; ++n) {
        const QString name = folders[n % folders.size()] + QStringLiteral("/file %1.txt").arg(n);
        const int fd = ::open(QFile::encodeName(name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, (n * 7919) % 4096) != 0) {
            fprintf(stderr, "cannot write %s\n", qPrintable(name));
            exit(1);
        }
        ::close(fd);
    }
}

double findSeconds(const QString &root)
{
    const std::string command = "find '" + root.toStdString() + "' -printf '%s %P\\n' > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        fprintf(stderr, "find failed\n");
        exit(1);
    }
    return secondsSince(start);
}

QCoro::Task<void> feed(QList<intake::Entry> entries, intake::GroupHold hold, bool *result)
{
    *result = co_await intake::enqueueFolderFilesInBatches(entries, QStringLiteral("BENCH"), QStringLiteral("bench"),
                                                           hold, {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir base(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/quorvel-bench-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/quorvel-bench-XXXXXX"));
    const QString root = base.filePath(QStringLiteral("tree"));
    makeTree(root);
    const QStringList patterns{QStringLiteral("Thumbs.db"), QStringLiteral(".DS_Store"), QStringLiteral("*.tmp")};

    // Scan beside find, the cache warmed by one find first.
    findSeconds(root);
    std::vector<double> scans;
    std::vector<double> finds;
    std::optional<czk::UploadFolderScanner::ScanResult> scan;
    for (int i = 0; i < 5; ++i) {
        finds.push_back(findSeconds(root));
        const auto start = Clock::now();
        scan = czk::UploadFolderScanner::scan(
            root, [&patterns](const QString &path) { return quorvel::matchesUploadFilter(path, patterns); },
            intake::kMaxFolderFiles + 1);
        scans.push_back(secondsSince(start));
    }
    if (!scan || scan->files.size() != kFiles || scan->subdirs.size() != kTopFolders * (1 + kSubfolders)) {
        fprintf(stderr, "unexpected scan\n");
        return 1;
    }

    // The feeder into an engine that starts nothing (no service is reached).
    auto store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.deviceName = QStringLiteral("bench");
    czk::APIClient client(store, info, czk::RequestThrottle::makeDefault(), czk::ServiceHosts());
    auto cipher = std::make_shared<czk::RealECZarn>();
    czk::UploadService service(client, cipher, cipher, cipher);
    QTemporaryDir engineStore;
    czk::UploadEngine engine(service, engineStore.path());
    engine.setMaxConcurrent(0);
    // The group exists with its first file, as the intake leaves it.
    const intake::Entry first = scan->files.takeFirst();
    czk::UploadEngine::UploadItem item = czk::UploadEngine::makeItem(QUrl::fromLocalFile(first.url), QStringLiteral("0"),
                                                                    std::nullopt);
    item.uploadPath = QStringLiteral("tree");
    engine.enqueueReadyGroupItems({item}, QStringLiteral("BENCH"), QStringLiteral("bench"));

    qint64 longestGapNs = 0;
    qint64 longestBusyNs = 0;
    qint64 lastTickCpuNs = threadCpuNs();
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        const qint64 cpuNs = threadCpuNs();
        longestBusyNs = std::max(longestBusyNs, cpuNs - lastTickCpuNs);
        lastTickCpuNs = cpuNs;
    });
    bool fed = false;
    bool done = false;
    const auto start = Clock::now();
    ticker.start();
    sinceTick.start();
    auto run = [&]() -> QCoro::Task<void> {
        co_await feed(scan->files, intake::GroupHold{&engine, {}, platform::SystemClock::shared()}, &fed);
        done = true;
    };
    auto task = run();
    while (!done)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double feedSeconds = secondsSince(start);
    ticker.stop();
    const qint64 members = engine.groupStats().at(QStringLiteral("BENCH")).memberCount;

    // What one hand-over costs the engine once the queue holds the whole folder: a batch of
    // 500 more members, their bookmarks and sizes given.
    QList<czk::UploadEngine::UploadItem> extra;
    for (int n = 0; n < intake::kBatchSize; ++n) {
        czk::UploadEngine::UploadItem more;
        more.fileURL = QUrl::fromLocalFile(root + QStringLiteral("/extra %1").arg(n));
        more.bookmark = QByteArray();
        more.size = 0;
        extra << more;
    }
    const auto enqueueStart = Clock::now();
    engine.enqueueGroupItems(extra, QStringLiteral("BENCH"), QStringLiteral("bench"));
    const double enqueueSeconds = secondsSince(enqueueStart);

    const double scanMedian = median(scans);
    const double findMedian = median(finds);
    printf("tree: %d files in %d folders\n", kFiles, kTopFolders * (1 + kSubfolders));
    printf("scan (filter, stop count 50,001): %.1f ms median of 5\n", scanMedian * 1e3);
    printf("find -printf '%%s %%P\\n':          %.1f ms median of 5\n", findMedian * 1e3);
    printf("scan / find: %.2fx (aim at most 2x)\n", scanMedian / findMedian);
    printf("feed %lld files in batches of %lld: %.1f ms, %s, %lld members\n", qint64(scan->files.size()),
           qint64(intake::kBatchSize), feedSeconds * 1e3, fed ? "all handed over" : "gave up", members);
    printf("longest main-thread stall while feeding: %.2f ms (aim under 16 ms)\n", double(longestGapNs) / 1e6);
    printf("longest main-thread processor time between two ticks: %.2f ms\n", double(longestBusyNs) / 1e6);
    printf("the engine taking one more batch of 500 into its queue of %lld: %.2f ms\n", members,
           enqueueSeconds * 1e3);
    return fed && members == kFiles ? 0 : 1;
}
