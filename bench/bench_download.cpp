// One download with the download engine, for bench/download_bench.sh, which times the whole
// process from outside: the engine fetches the address (its "c" query item sets the
// connections) into a folder, the finished file is synced to disk, and the program prints one
// line:
//
//   seconds=<from the add to the synced file> bytes=<size> rss_before_kib=<VmRSS just before
//   the add> peak_rss_kib=<VmHWM>
//
//   bench_download <url> <size in bytes> <destination folder> <store folder>
//   bench_download --store <store folder>   (only writes an empty store there, and ends)
//
// With BENCH_PHASES set it also writes the wall-clock time of each phase to standard error
// ("phase main|engine|ready|add|finished|synced|done|closed <seconds since the epoch> <processor
// seconds of the process so far>"), to set against the times of the whole process taken outside.
// BENCH_EXIT_AT_MAIN ends the program as soon as it reaches main: the cost of its start alone.
// BENCH_NO_PART_SYNC leaves out the engine's sync of the partial file before each save records
// its bytes, to set the cost of that sync against the same binary with it.
//
// A speed limit and what the user does to it on the way (bench/download_limit_bench.sh):
// BENCH_LIMIT sets the engine's limit in bytes per second from the start, BENCH_LIMIT_STEPS
// ("60:2000000,120:1000000") changes it so many seconds after the add, and BENCH_PAUSE ("150:10")
// pauses the download then and resumes it so many seconds later. With a limit the line also
// says what the engine did to its connections: given_up=<segments given up for slowness>
// retries=<segment retries of every cause> cuts=<blocks cut for a free connection>, and the
// bytes that reached the file in the 2 s from the add, from each change and from each resume:
// windows=<from>:<to>:<bytes>;... (seconds after the add; the partial file's allocated bytes,
// looked at every 10 ms, from the last look at or before <from> to the first at or after
// <from> + 2).
#include "bench/BenchLimitPlan.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/RealMZarn.h"
#include "CoreZarnKit/support/KitDefaults.h"

#include "platform/log/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's resident set now (VmRSS), in KiB; -1 when it cannot be read.
long long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The bytes the file holds: its allocated blocks (the partial file is written sparse, each byte
// where it belongs, and never allocated ahead).
long long allocatedBytes(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<long long>(info.st_blocks) * 512;
}

} // namespace

namespace {
// Wall-clock marks of the phases on standard error when BENCH_PHASES is set, for a profile of
// the fixed costs against the whole process timed from outside.
void mark(const char *phase)
{
    static const bool wanted = qEnvironmentVariableIsSet("BENCH_PHASES");
    if (!wanted)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "phase %s %lld.%09ld %lld.%09ld\n", phase, static_cast<long long>(now.tv_sec), now.tv_nsec,
                 static_cast<long long>(cpu.tv_sec), cpu.tv_nsec);
}
} // namespace

int main(int argc, char **argv)
{
    mark("main");
    if (qEnvironmentVariableIsSet("BENCH_EXIT_AT_MAIN"))
        ::_exit(0);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool storeOnly = args.size() == 3 && args[1] == QLatin1String("--store");
    if (args.size() != 5 && !storeOnly) {
        std::fprintf(stderr, "usage: bench_download <url> <size> <destination folder> <store folder>\n"
                             "       bench_download --store <store folder>\n");
        return 2;
    }
    auto clock = platform::SystemClock::shared();
    auto throttle = std::make_shared<czk::RequestThrottle>(
        100.0, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
        [clock](double s, platform::CancelToken t) { return clock->sleep(s, std::move(t)); }, [] { return 0.0; });
    auto sessions = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    czk::APIClient client(sessions, czk::ClientInfo{}, throttle);
    czk::DownloadService service(client, std::make_shared<czk::RealMZarn>(true), nullptr);
    czk::DownloadEngineDefaults defaults;
    defaults.availableDiskCapacity = [](const QString &) { return std::optional<qint64>(); };
    if (qEnvironmentVariableIsSet("BENCH_NO_PART_SYNC"))
        defaults.syncPartFile = [](int) { return 0; };
    mark("engine");
    auto engineHolder = std::make_unique<czk::DownloadEngine>(service, storeOnly ? args[2] : args[4], nullptr, clock, defaults);
    czk::DownloadEngine &engine = *engineHolder;
    mark("ready");
    if (storeOnly)
        return 0;

    czk::DownloadInfo address;
    address.fileName = QStringLiteral("bench.bin");
    address.url = QUrl(args[1]);
    address.fileSize = args[2].toLongLong();
    const auto resolver = [address]() -> QCoro::Task<czk::DownloadInfo> { co_return address; };
    // The limit's plan, in seconds after the add.
    const auto schedule = [&app](double seconds, std::function<void()> action) {
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), &app, std::move(action));
    };
    const bool limited = qEnvironmentVariableIsSet("BENCH_LIMIT");
    std::optional<platform::LogCapture> engineLog;
    if (limited) {
        engineLog.emplace();
        engine.setSpeedLimitBytesPerSec(qEnvironmentVariable("BENCH_LIMIT").toLongLong());
    }
    const long long rssBefore = residentKiB();
    const auto started = std::chrono::steady_clock::now();
    // The file's bytes every 10 ms while the limited download runs.
    const QString partial = czk::DownloadPaths::partialPath(QDir(args[3]).filePath(address.fileName));
    std::vector<std::pair<double, long long>> written;
    QTimer sampler;
    if (limited) {
        QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
            const long long bytes = allocatedBytes(partial);
            if (bytes >= 0)
                written.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), bytes);
        });
        sampler.start(10);
    }
    QList<double> windowStarts{0};
    int result = 1;
    QObject::connect(&engine, &czk::DownloadEngine::changed, &app, [&] {
        const auto task = engine.task(QStringLiteral("bench"));
        if (!task || (task->status != czk::DownloadTaskState::Status::completed
                      && task->status != czk::DownloadTaskState::Status::failed))
            return;
        if (task->status == czk::DownloadTaskState::Status::failed) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(czk::UserText::worded(task->errorMessage)));
        } else {
            mark("finished");
            const int fd = ::open(QFile::encodeName(task->destinationPath).constData(), O_RDONLY);
            if (fd >= 0) {
                ::fdatasync(fd);
                ::close(fd);
            }
            mark("synced");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            std::printf("seconds=%.3f bytes=%lld rss_before_kib=%lld peak_rss_kib=%ld", seconds,
                        static_cast<long long>(task->totalBytes), rssBefore, usage.ru_maxrss);
            if (engineLog) {
                const auto count = [&](const QString &fragment) {
                    return engineLog->messages(czk::KitLog::kDownloadEngineCategory).filter(fragment).size();
                };
                std::printf(" given_up=%lld retries=%lld cuts=%lld", static_cast<long long>(count(QStringLiteral("流速过低"))),
                            static_cast<long long>(count(QStringLiteral("连接故障"))),
                            static_cast<long long>(count(QStringLiteral("尾部抢救"))));
                std::printf(" windows=%s", qPrintable(bench::limitWindows(written, windowStarts)));
            }
            std::printf("\n");
            result = 0;
        }
        QCoreApplication::exit(result);
    }, Qt::QueuedConnection);
    mark("add");
    engine.addResolvedFile(resolver, QStringLiteral("bench"), address.fileName, address.fileSize, args[3]);
    for (const auto &[at, limit] : bench::plannedSteps("BENCH_LIMIT_STEPS")) {
        schedule(at, [&engine, limit = limit] { engine.setSpeedLimitBytesPerSec(limit); });
        windowStarts << at;
    }
    for (const auto &[at, seconds] : bench::plannedSteps("BENCH_PAUSE")) {
        schedule(at, [&engine] { engine.pause(QStringLiteral("bench")); });
        schedule(at + double(seconds), [&engine] { engine.resume(QStringLiteral("bench")); });
        windowStarts << at + double(seconds);
    }
    app.exec();
    mark("done");
    engineHolder.reset();
    mark("closed");
    return result;
}
