// A program that downloads one file with the download engine and exits 0 once it is complete
// (for the kill tests and the download soak, which end it at chosen or random moments and
// start it again). The service route and test CA come from the environment
// (QUORVEL_SERVICE_BASE, QUORVEL_TEST_CA).
//
// Arguments: store folder, destination folder, task id, file name, address, cookie name,
// cookie value, size, SHA-1.
//
// It prints "loaded <received bytes>" for the task the store held at start ("loaded none"
// without one), "completed" once the file has its final name, and "alive <ms>" (a steady
// clock's milliseconds) from its event loop every 100 ms, so that a soak can tell how long the
// main thread was held. A stored task is resumed,
// failed ones too; a failure ends the program with 1. With
// QUORVEL_KILL_AT_COMPLETION=1 it kills itself right there, before the completion can reach
// the store.
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/RealMZarn.h"
#include "platform/crypto/CryptoLifetime.h"
#include "platform/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    platform::keepCryptoStateUntilExit();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10 || !platform::applyNetworkEnvironment()) {
        std::fprintf(stderr, "usage: store destination id name url cookie-name cookie-value size sha1\n");
        return 2;
    }
    auto clock = platform::SystemClock::shared();
    auto throttle = std::make_shared<czk::RequestThrottle>(
        100.0, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
        [clock](double s, platform::CancelToken t) { return clock->sleep(s, std::move(t)); }, [] { return 0.0; });
    auto sessions = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.deviceName = QStringLiteral("kill-test");
    czk::APIClient client(sessions, info, throttle);
    czk::DownloadService service(client, std::make_shared<czk::RealMZarn>(true), nullptr);
    czk::DownloadEngineDefaults defaults;
    defaults.availableDiskCapacity = [](const QString &) { return std::optional<qint64>(); };
    czk::DownloadEngine engine(service, args[1], nullptr, clock, defaults);
    // However this returns, the engine's waits end before it goes, as the program's do.
    const auto stop = qScopeGuard([&engine] {
        engine.shutdown();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2000);
    });

    const QString id = args[3];
    czk::DownloadInfo address;
    address.fileName = args[4];
    address.url = QUrl(args[5]);
    address.cdnCookies = {{args[6], args[7]}};
    address.fileSize = args[8].toLongLong();
    address.expectedSHA1 = args[9];
    const auto resolver = [address]() -> QCoro::Task<czk::DownloadInfo> { co_return address; };

    const auto finishIfDone = [&] {
        const auto task = engine.task(id);
        if (task && task->status == czk::DownloadTaskState::Status::completed) {
            [](czk::DownloadEngine *e) -> QCoro::Task<void> {
                co_await e->prepareForTermination();
                QCoreApplication::exit(0);
            }(&engine);
        } else if (task && task->status == czk::DownloadTaskState::Status::failed) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(czk::UserText::worded(task->errorMessage)));
            QCoreApplication::exit(1);
        }
    };
    QObject::connect(&engine, &czk::DownloadEngine::changed, &app, finishIfDone, Qt::QueuedConnection);
    const bool killAtCompletion = qEnvironmentVariableIntValue("QUORVEL_KILL_AT_COMPLETION") == 1;
    engine.setOnCompleted([killAtCompletion](const czk::DownloadTaskState &) {
        std::printf("completed\n");
        std::fflush(stdout);
        if (killAtCompletion)
            ::raise(SIGKILL);
    });
    QElapsedTimer steady;
    steady.start();
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, &app, [&steady] {
        std::printf("alive %lld\n", static_cast<long long>(steady.elapsed()));
        std::fflush(stdout);
    });
    alive.start(100);
    const auto existing = engine.task(id);
    if (existing)
        std::printf("loaded %lld\n", static_cast<long long>(existing->receivedBytes));
    else
        std::printf("loaded none\n");
    std::fflush(stdout);
    if (existing && existing->status == czk::DownloadTaskState::Status::completed)
        return 0;
    // A stored task, paused or failed, is resumed as the program does at launch; adding it
    // again would replace a failed one and drop its partial file. The resume only queues its
    // start, so the resolver added next is in place when it runs.
    if (existing)
        engine.resume(id);
    engine.addResolvedFile(resolver, id, address.fileName, address.fileSize, args[2], std::nullopt, std::nullopt,
                           std::nullopt, address.expectedSHA1);
    return app.exec();
}
