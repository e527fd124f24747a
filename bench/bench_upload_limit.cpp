// The upload engine under its speed limit, for bench/upload_limit_bench.sh, which sets the plan
// and prints the table: one file uploaded (in parts from two parts' size on) to the local
// stand-in service over HTTPS on loopback (the far end takes the bytes as fast as it can), with
// the limit set before the file is queued, changed and the upload paused on the way as a user
// does in the settings and the transfer list. Prints one line:
//
//   seconds=<from the queueing to the completion> bytes=<the file's size> sent=<body bytes the
//   throttle let go, a part cut by the pause and sent again included> windows=<from>:<to>:<bytes>;...
//
// with the bytes let go in the 2 s from the queueing, from each change and from each resume
// (seconds after the queueing, from the last look at or before <from> to the first at or after
// <from> + 2; looked at every 10 ms). The upload's digest is computed before the clock starts.
//
//   bench_upload_limit <size in MiB> <part size in MiB> <folder for the file and the store>
//                      [the service's storage folder, default /dev/shm]
//
// BENCH_LIMIT the limit in bytes per second from the start (default 1048576), BENCH_LIMIT_STEPS
// its changes ("20:2097152,40:1048576": at so many seconds, the new limit), BENCH_PAUSE the
// pauses ("20:10": at so many seconds, for so many).
#include "bench/BenchLimitPlan.h"
#include "bench/BenchUploadService.h"

#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

void writeRandomFile(const std::string &path, qint64 size)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(20240101);
    std::vector<std::uint64_t> block(1 << 17);
    for (qint64 written = 0; written < size; written += qint64(block.size() * sizeof(block[0]))) {
        for (auto &word : block)
            word = random();
        out.write(reinterpret_cast<const char *>(block.data()),
                  std::streamsize(std::min<qint64>(qint64(block.size() * sizeof(block[0])), size - written)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_upload_limit <size in MiB> <part size in MiB> <folder> [service folder]\n");
        return 2;
    }
    const qint64 size = std::atoll(argv[1]) * 1048576;
    const qint64 partSize = std::atoll(argv[2]) * 1048576;
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const std::string file = (folder + QStringLiteral("/bench-limited.bin")).toStdString();
    writeRandomFile(file, size);
    const QString path = QString::fromStdString(file);
    const QString sha1 = czk::FileSHA1::hash(path);

    auto &service = bench::standInStoringIn(argc > 4 ? QByteArray(argv[4]) : QByteArray("/dev/shm"));
    const bench::UploadSetup setup = bench::signedIn(service);
    QTemporaryDir store(folder + QStringLiteral("/store-XXXXXX"));
    czk::UploadEngine engine(*setup.upload, store.path());
    engine.partSize = partSize;
    engine.multipartThreshold = 2 * partSize;
    engine.computeSHA1 = [sha1](const QString &, const platform::CancelToken &, const auto &) { return sha1; };
    engine.setSpeedLimitBytesPerSec(qEnvironmentVariableIsSet("BENCH_LIMIT") ? qEnvironmentVariable("BENCH_LIMIT").toLongLong()
                                                                              : 1048576);
    const czk::UploadThrottle &throttle = engine.objectStorage().oss()->throttle();

    const auto started = SteadyClock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(SteadyClock::now() - started).count(); };
    engine.enqueueUngrouped({czk::UploadEngine::makeItem(QUrl::fromLocalFile(path), QStringLiteral("0"), std::nullopt)});
    const QString id = engine.tasks().constFirst().id;

    std::vector<std::pair<double, long long>> sent;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &app, [&] { sent.emplace_back(seconds(), throttle.snapshot().admitted); });
    sampler.start(10);
    QList<double> windowStarts{0};
    const auto schedule = [&app](double at, std::function<void()> action) {
        QTimer::singleShot(std::chrono::milliseconds(qint64(at * 1000)), &app, std::move(action));
    };
    for (const auto &[at, limit] : bench::plannedSteps("BENCH_LIMIT_STEPS")) {
        schedule(at, [&engine, limit = limit] { engine.setSpeedLimitBytesPerSec(limit); });
        windowStarts << at;
    }
    for (const auto &[at, length] : bench::plannedSteps("BENCH_PAUSE")) {
        schedule(at, [&engine, id] { engine.pause(id); });
        schedule(at + double(length), [&engine, id] { engine.resume(id); });
        windowStarts << at + double(length);
    }

    int result = 1;
    QObject::connect(&engine, &czk::UploadEngine::changed, &app, [&] {
        const auto task = engine.task(id);
        if (!task || task->status == czk::UploadTaskState::Status::failed) {
            std::fprintf(stderr, "the upload failed: %s\n", task ? qPrintable(czk::UserText::worded(task->errorMessage)) : "gone");
            QCoreApplication::exit(1);
            return;
        }
        if (task->status != czk::UploadTaskState::Status::completed || result == 0)
            return;
        const double took = seconds();
        sent.emplace_back(took, throttle.snapshot().admitted);
        std::printf("seconds=%.3f bytes=%lld sent=%lld windows=%s\n", took, static_cast<long long>(size),
                    static_cast<long long>(throttle.snapshot().admitted), qPrintable(bench::limitWindows(sent, windowStarts)));
        result = 0;
        QCoreApplication::exit(0);
    }, Qt::QueuedConnection);
    app.exec();
    engine.shutdown();
    std::remove(file.c_str());
    return result;
}
