// A program that tests start and kill: the real upload service and engine over a store folder,
// signed in with the session it is given, or the upload store alone. Not part of the
// application.
//
//   upload_runner upload <store> <file> [<bytes per second>]
//       queues the file into the root folder and runs until its task has completed or failed
//   upload_runner resume <store>
//       prints every loaded task ("loaded <id> <status>"), resumes them all and runs until none
//       is active
//   upload_runner store-loop <store>
//       commits lists of 200 tasks in a loop, every task of round n with n bytes sent, and
//       prints "round <n>" once round n is in the database
//   upload_runner store-check <store>
//       prints "tasks <count> rounds <the distinct sent-byte counts>" of the stored list
//
// While running, every change of a task is printed as "status <id> <status> <sent bytes>".
// QUORVEL_RUNNER_PART_SIZE, when set, is the part size and the multipart threshold (files from
// that size on go up in parts); QUORVEL_RUNNER_HASH_DELAY_MS makes hashing take that long;
// QUORVEL_RUNNER_RATE, in bytes per second, is the upload speed limit of every mode.
// The service is reached through QUORVEL_SERVICE_BASE and QUORVEL_TEST_CA; the session is
// QUORVEL_RUNNER_SESSION in its stored JSON form. Exit status: 0 when every task completed,
// 1 otherwise, 2 for a usage error.
#include "tests/kit/api/VirtualTimeThrottle.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/Session.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "CoreZarnKit/upload/UploadStore.h"
#include "platform/crypto/CryptoLifetime.h"
#include "platform/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr qint64 kStoreLoopTasks = 200;

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QList<czk::UploadTaskState> roundList(qint64 round)
{
    QList<czk::UploadTaskState> tasks;
    for (qint64 i = 0; i < kStoreLoopTasks; ++i) {
        czk::UploadTaskState task;
        task.id = QStringLiteral("T%1").arg(i);
        task.fileName = task.id + QStringLiteral(".bin");
        task.sourcePath = QStringLiteral("/data/") + task.fileName;
        task.targetDirectoryId = QStringLiteral("0");
        task.totalBytes = 1'000'000'000;
        task.sentBytes = round;
        task.status = czk::UploadTaskState::Status::paused;
        task.addedAt = czk::ReferenceDate::fromReferenceSeconds(700'000'000 + double(i) * 1e-6).value();
        tasks << task;
    }
    return tasks;
}

QCoro::Task<int> storeLoop(QString directory)
{
    czk::UploadStore store(directory);
    qint64 round = 0;
    for (const auto &task : store.load())
        round = std::max(round, task.sentBytes);
    for (;;) {
        ++round;
        co_await store.saveAndWait(roundList(round));
        say(QStringLiteral("round %1").arg(round));
    }
}

int storeCheck(const QString &directory)
{
    const auto tasks = czk::UploadStore(directory).load();
    QSet<qint64> rounds;
    for (const auto &task : tasks)
        rounds.insert(task.sentBytes);
    QStringList sorted;
    for (qint64 round : rounds)
        sorted << QString::number(round);
    say(QStringLiteral("tasks %1 rounds %2").arg(tasks.size()).arg(sorted.join(u' ')));
    return 0;
}

// The engine's uploads, until nothing is active; reports every change.
class EngineRun {
public:
    EngineRun(const QString &storeDirectory)
    {
        const auto session = czk::Session::fromJson(qgetenv("QUORVEL_RUNNER_SESSION"));
        auto sessions = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
        if (session)
            sessions->setSession(*session);
        auto throttleClock = std::make_shared<platform::ManualClock>();
        throttleClock->setAutoAdvance(true);
        czk::ClientInfo info;
        info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
        info.deviceName = QStringLiteral("upload-runner");
        m_client = std::make_unique<czk::APIClient>(sessions, info, quorvel::test::virtualTimeThrottle(throttleClock),
                                                    czk::ServiceHosts());
        auto cipher = std::make_shared<czk::RealECZarn>();
        m_service = std::make_unique<czk::UploadService>(*m_client, cipher, cipher, cipher);
        m_engine = std::make_unique<czk::UploadEngine>(*m_service, storeDirectory);
        if (const qint64 partSize = qEnvironmentVariableIntValue("QUORVEL_RUNNER_PART_SIZE"); partSize > 0) {
            m_engine->partSize = partSize;
            m_engine->multipartThreshold = partSize;
        }
        if (const qint64 rate = qgetenv("QUORVEL_RUNNER_RATE").toLongLong(); rate > 0)
            m_engine->setSpeedLimitBytesPerSec(rate);
        if (const int delay = qEnvironmentVariableIntValue("QUORVEL_RUNNER_HASH_DELAY_MS"); delay > 0) {
            m_engine->computeSHA1 = [hash = m_engine->computeSHA1, delay](
                                        const QString &path, const platform::CancelToken &token, const auto &progress) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                return hash(path, token, progress);
            };
        }
        QObject::connect(m_engine.get(), &czk::UploadEngine::changed, m_engine.get(), [this] { report(); },
                         Qt::QueuedConnection);
    }

    // The engine's waits end before it goes, as the program's do.
    ~EngineRun()
    {
        m_engine->shutdown();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2000);
    }
    EngineRun(const EngineRun &) = delete;
    EngineRun &operator=(const EngineRun &) = delete;
    czk::UploadEngine &engine() { return *m_engine; }

    // Exits the event loop once no task is active.
    void finishWhenIdle()
    {
        m_finishing = true;
        report();
    }

private:
    void report()
    {
        for (const auto &task : m_engine->tasks()) {
            const QString line = QStringLiteral("status %1 %2 %3")
                                     .arg(task.id, czk::UploadTaskState::toRaw(task.status))
                                     .arg(task.sentBytes);
            if (m_said.value(task.id) != line) {
                m_said.insert(task.id, line);
                say(line);
            }
        }
        if (!m_finishing || m_engine->activityCounts().total() > 0)
            return;
        bool allCompleted = true;
        for (const auto &task : m_engine->tasks())
            allCompleted = allCompleted && task.status == czk::UploadTaskState::Status::completed;
        QCoreApplication::exit(allCompleted ? 0 : 1);
    }

    std::unique_ptr<czk::APIClient> m_client;
    std::unique_ptr<czk::UploadService> m_service;
    std::unique_ptr<czk::UploadEngine> m_engine;
    QHash<QString, QString> m_said;
    bool m_finishing = false;
};

int usage()
{
    std::fputs("usage: upload_runner upload|resume|store-loop|store-check <store> [...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    platform::keepCryptoStateUntilExit();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString &mode = args[0];
    const QString &store = args[1];
    if (mode == QStringLiteral("store-check"))
        return storeCheck(store);
    if (mode == QStringLiteral("store-loop")) {
        [](QString directory) -> QCoro::Task<void> { co_await storeLoop(directory); }(store);
        return app.exec();
    }
    if (!platform::applyNetworkEnvironment())
        return usage();
    EngineRun run(store);
    if (mode == QStringLiteral("upload") && args.size() >= 3) {
        if (args.size() >= 4)
            run.engine().setSpeedLimitBytesPerSec(args[3].toLongLong());
        const QUrl file = QUrl::fromLocalFile(QFileInfo(args[2]).absoluteFilePath());
        run.engine().enqueueUngrouped({czk::UploadEngine::makeItem(file, QStringLiteral("0"), std::nullopt)});
    } else if (mode == QStringLiteral("resume")) {
        for (const auto &task : run.engine().tasks())
            say(QStringLiteral("loaded %1 %2").arg(task.id, czk::UploadTaskState::toRaw(task.status)));
        run.engine().resumeAll();
    } else {
        return usage();
    }
    QTimer::singleShot(0, [&run] { run.finishWhenIdle(); });
    return app.exec();
}
