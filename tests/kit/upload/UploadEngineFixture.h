#pragma once

// The upload engine over a real store in a temporary folder, on virtual time. The offline
// fixture's upload service reaches no account; its tests drive the bookkeeping and hold runs
// in their hashing step. UploadEngineServiceTest runs the engine against the stand-in.
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace quorvel::test {

using UploadStatus = czk::UploadTaskState::Status;

// Runs the event loop until nothing more is posted for a moment.
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
}

// Counts the emissions of one signal while alive.
class SignalCount {
public:
    template<typename Signal>
    SignalCount(const czk::UploadEngine *sender, Signal signal)
        : m_connection(QObject::connect(sender, signal, [this] { ++m_count; }))
    {
    }
    ~SignalCount() { QObject::disconnect(m_connection); }
    SignalCount(const SignalCount &) = delete;
    SignalCount &operator=(const SignalCount &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// Hashing that waits until it is let go or its run is cancelled.
struct HashGate {
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> entered = std::make_shared<std::atomic<int>>(0);

    czk::UploadEngine::SHA1Function function(czk::UploadEngine::SHA1Function then) const
    {
        return [open = open, entered = entered, then](
                const QString &path, const platform::CancelToken &token, const auto &progress) {
            ++*entered;
            while (!*open) {
                token.throwIfCancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return then(path, token, progress);
        };
    }
};

// Shared helpers of both fixtures.
class UploadEngineHelpers {
public:
    static inline const QString kFakeSHA1 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

    // A task as a store would hold it.
    static czk::UploadTaskState storedTask(const QString &id, UploadStatus status, const QString &target = QStringLiteral("7"),
                                           double addedOffset = 0)
    {
        czk::UploadTaskState t;
        t.id = id;
        t.fileName = id + QStringLiteral(".bin");
        t.sourcePath = QStringLiteral("/nowhere/") + t.fileName;
        t.targetDirectoryId = target;
        t.totalBytes = 1000;
        t.status = status;
        t.addedAt = czk::ReferenceDate(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)).addingSeconds(addedOffset);
        return t;
    }
    static czk::UploadEngine::UploadItem item(const QString &path, const QString &target = QStringLiteral("7"))
    {
        czk::UploadEngine::UploadItem item;
        item.fileURL = QUrl::fromLocalFile(path);
        item.targetDirectoryId = target;
        return item;
    }
    static QStringList idsOf(const QList<czk::UploadTaskState> &tasks)
    {
        QStringList ids;
        for (const auto &t : tasks)
            ids << t.id;
        return ids;
    }
    static QString makeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static void storeTasks(const QString &directory, const QList<czk::UploadTaskState> &tasks)
    {
        czk::UploadStore store(directory);
        store.load();
        platform::runSync(store.saveAndWait(tasks));
    }
};

class UploadEngineTest : public ::testing::Test, public UploadEngineHelpers {
protected:
    void SetUp() override
    {
        m_client = std::make_unique<czk::APIClient>(
            std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>()), czk::ClientInfo{},
            czk::RequestThrottle::makeDefault());
        m_service = std::make_unique<czk::UploadService>(*m_client, m_cipher, m_cipher, m_cipher);
    }
    void TearDown() override
    {
        m_engine.reset();
        settleEvents();
    }

    QString storeDirectory() const { return m_dir.filePath(QStringLiteral("store")); }
    // The engine over the store folder (holding these tasks first, when given); its runs
    // wait in hashing.
    czk::UploadEngine &makeEngine(const QList<czk::UploadTaskState> &stored = {})
    {
        if (!stored.isEmpty())
            storeTasks(storeDirectory(), stored);
        m_engine = std::make_unique<czk::UploadEngine>(*m_service, storeDirectory(), m_clock);
        m_engine->computeSHA1 = m_gate.function([](
                const QString &, const platform::CancelToken &, const auto &) { return kFakeSHA1; });
        return *m_engine;
    }
    czk::UploadEngine &engine() { return *m_engine; }
    czk::UploadTaskState taskOf(const QString &id) { return m_engine->task(id).value_or(czk::UploadTaskState{}); }
    UploadStatus statusOf(const QString &id) { return taskOf(id).status; }
    QString file(const QString &name, qint64 size = 10) { return makeFile(m_dir, name, QByteArray(size, 'x')); }
    // Virtual time moves on; the woken work runs.
    void advance(double seconds)
    {
        m_clock->advance(seconds);
        settleEvents();
    }
    // Moves a task that the pump started on to running.
    void startRunning(const QString &id)
    {
        ASSERT_EQ(statusOf(id), UploadStatus::hashing);
        m_engine->setStatus(UploadStatus::running, id);
    }
    // The ids of the tasks in the store folder's database, as another store reads them now.
    QList<czk::UploadTaskState> storedNow(const QString &directory) { return czk::UploadStore(directory).load(); }

    QTemporaryDir m_dir;
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::RealECZarn> m_cipher = std::make_shared<czk::RealECZarn>();
    std::unique_ptr<czk::APIClient> m_client;
    std::unique_ptr<czk::UploadService> m_service;
    std::unique_ptr<czk::UploadEngine> m_engine;
    HashGate m_gate;
};

// The engine against the stand-in, signed in as the demo account.
class UploadEngineServiceTest : public UploadServiceTest, public UploadEngineHelpers {
protected:
    void SetUp() override
    {
        UploadServiceTest::SetUp();
        makeEngine();
    }
    void TearDown() override
    {
        m_engine.reset();
        settleEvents();
        UploadServiceTest::TearDown();
    }
    void makeEngine()
    {
        m_engine = std::make_unique<czk::UploadEngine>(*m_upload, m_dir.filePath(QStringLiteral("store")), m_clock);
    }
    czk::UploadEngine &engine() { return *m_engine; }
    czk::UploadTaskState taskOf(const QString &id) { return m_engine->task(id).value_or(czk::UploadTaskState{}); }
    // Queues the file into the folder and returns its task id.
    QString enqueueFile(const QString &path, const QString &target = QStringLiteral("0"))
    {
        m_engine->enqueueUngrouped({item(path, target)});
        return m_engine->tasks().constFirst().id;
    }
    // Waits until the task has the status (at most ten seconds).
    bool waitForStatus(const QString &id, UploadStatus status)
    {
        return waitUntil([&] { return taskOf(id).status == status; }, std::chrono::seconds(10));
    }
    // Whether the task's run has ended, completed or failed.
    bool hasEnded(const QString &id)
    {
        const UploadStatus status = taskOf(id).status;
        return status == UploadStatus::completed || status == UploadStatus::failed;
    }
    std::vector<LoggedRequest> initRequests() const { return service().requestsTo(kInitPath); }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<czk::UploadEngine> m_engine;
};

} // namespace quorvel::test
