#pragma once

// The download engine over the stand-in service (signed in as the demo account), with its
// store, partial files and failure log in a temporary folder and its waits on a manual clock.
#include "tests/kit/download/DownloadServiceFixture.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "platform/log/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

namespace czk {

// Private state the tests look at or spoil on purpose.
struct DownloadEngineProbe {
    // The engine's parts, which the engine hands to none of its callers.
    static DownloadCDNCircuits &cdnCircuits(DownloadEngine &engine) { return engine.m_cdnCircuits; }
    static DownloadFailures &failures(DownloadEngine &engine) { return engine.m_failures; }
    static DownloadAddresses &addresses(DownloadEngine &engine) { return engine.m_addresses; }
    static DownloadAddressRefresh &addressRefresh(DownloadEngine &engine) { return engine.m_addressRefresh; }
    static DownloadSegmentTransfers &transfers(DownloadEngine &engine) { return engine.m_transfers; }
    static DownloadLiveCounts &liveCounts(DownloadEngine &engine) { return engine.m_liveCounts; }
    static DownloadSession &session(DownloadEngine &engine) { return engine.m_transfers.session(); }
    static void spoilIndex(DownloadEngine &engine, const QString &id, qsizetype position)
    {
        engine.m_book.m_indexById.insert_or_assign(id, engine.m_book.tasks().size() - 1 - position);
    }
    static void spoilWaitingTotal(DownloadEngine &engine, qint64 value) { engine.m_book.m_waitingTotal = value; }
    static void dropWaitingList(DownloadEngine &engine) { engine.m_book.m_waitingList.clear(); }
    static void setLiveReceived(DownloadEngine &engine, const QString &key, qint64 bytes)
    {
        engine.m_liveCounts.m_liveReceived.insert(key, bytes);
    }
    static qint64 liveCount(const DownloadEngine &engine) { return engine.m_liveCounts.m_liveReceived.size(); }
    static qint64 liveReceived(const DownloadEngine &engine, const QString &key)
    {
        return engine.m_liveCounts.m_liveReceived.value(key);
    }
    static void cacheAddress(DownloadEngine &engine, const QString &id, const DownloadInfo &info, const QDateTime &at)
    {
        engine.m_addresses.m_downloadInfoCache.insert(id, {info, at});
    }
    static bool hasWakeTask(const DownloadEngine &engine) { return engine.m_cdnCircuits.isWakeScheduled(); }
    // A request that only occupies its key.
    struct IdleRequest : DownloadSegmentRequest {
        void cancel() override {}
        void suspend() override {}
        void resume() override {}
    };
    static void addRequest(DownloadEngine &engine, const QString &key, bool closing = false)
    {
        if (closing)
            engine.m_transfers.m_closingSegmentKeys.insert(key);
        else
            engine.m_transfers.m_segTasks.insert(key, std::make_shared<IdleRequest>());
    }
    // The end of a request the engine had stopped (see addRequest's `closing`).
    static void endClosingRequest(DownloadEngine &engine, const QString &key)
    {
        engine.m_transfers.segmentDidComplete(key, nullptr);
    }
    static void queueStart(DownloadEngine &engine, const QString &taskId, qint64 index)
    {
        const auto task = engine.task(taskId);
        const auto segment = std::find_if(task->segments->cbegin(), task->segments->cend(),
                                          [&](const DownloadSegment &s) { return s.index == index; });
        engine.m_transfers.m_pendingSegmentStarts.append({taskId, *segment, QUrl(QStringLiteral("https://cdn.zarncdn.example/file/x")), {}});
        engine.m_transfers.m_pendingSegmentKeys.insert(DownloadCommon::segmentKey(taskId, index));
    }
    static void setRunning(DownloadEngine &engine, const QString &id, bool awaitingAddress)
    {
        engine.m_book.m_tasks[*engine.indexOfTask(id)].status = DownloadTaskState::Status::running;
        if (awaitingAddress)
            engine.m_addresses.m_pendingAddressIds.insert(id);
    }
    static void setBudget(DownloadEngine &engine, qint64 budget) { engine.m_transfers.m_limits.m_userBudget = budget; }
    static bool isRunning(const DownloadEngine &engine, const QString &key) { return engine.m_transfers.m_segTasks.contains(key); }
    static qint64 queued(const DownloadEngine &engine) { return engine.m_transfers.m_pendingSegmentStarts.size(); }
    static void holdBySpeedLimit(DownloadEngine &engine)
    {
        engine.m_rateLimit.m_suspended.insert(QStringLiteral("other#0"), std::make_shared<IdleRequest>());
    }
    static qint64 rateSuspended(const DownloadEngine &engine) { return engine.m_rateLimit.m_suspended.size(); }
    // The speed limit's gate, which counts every byte it let through to the files.
    static std::shared_ptr<TransferRateGate> rateGate(const DownloadEngine &engine) { return engine.m_rateLimit.gate(); }
    // When the requests the speed limit holds back go on; nothing while it holds none.
    static std::optional<TransferRateBucket::Instant> rateResumeDeadline(const DownloadEngine &engine)
    {
        return engine.m_rateLimit.m_resumeDeadline;
    }
    static qint64 requests(const DownloadEngine &engine) { return engine.m_transfers.m_segTasks.size(); }
    // The open partial file of a request, none while it has not been answered.
    static std::shared_ptr<DownloadPartWriter> partWriter(const DownloadEngine &engine, const QString &key)
    {
        return engine.m_transfers.m_writers.value(key);
    }
    // The task's requests being cancelled and its starts waiting for a connection.
    static qint64 closingOrQueued(const DownloadEngine &engine, const QString &id)
    {
        qint64 count = DownloadCommon::segmentKeys(engine.m_transfers.m_closingSegmentKeys, id).size();
        for (const auto &start : engine.m_transfers.m_pendingSegmentStarts)
            count += start.taskId == id ? 1 : 0;
        return count;
    }
    // The task's segments with their bytes as the requests count them now (before the
    // progress fold).
    static QList<czk::DownloadSegment> liveSegments(const DownloadEngine &engine, const QString &id)
    {
        const auto task = engine.task(id);
        QList<czk::DownloadSegment> segments = task && task->segments ? *task->segments : QList<czk::DownloadSegment>();
        for (auto &segment : segments)
            segment.received = engine.m_liveCounts.received(DownloadCommon::segmentKey(id, segment.index), segment.received);
        return segments;
    }
    static qint64 receivedNow(const DownloadEngine &engine, const QString &id)
    {
        qint64 sum = 0;
        for (const auto &segment : liveSegments(engine, id))
            sum += segment.received;
        return sum;
    }
    static qint64 segmentResetAttempts(const DownloadEngine &engine, const QString &id)
    {
        return engine.m_failures.m_segmentResetAttempts.value(id);
    }
    // A launch of these blocks, and the answer of one of them taken.
    static void launched(DownloadEngine &engine, const QString &id, const QSet<qint64> &blocks)
    {
        engine.m_transfers.m_httpExpectedSegments.insert(id, blocks);
        engine.m_transfers.resetAcceptedSegments(id);
    }
    static void answered(DownloadEngine &engine, const QString &id, qint64 block)
    {
        engine.m_transfers.noteSegmentAccepted(id, block);
    }
};

} // namespace czk

namespace enginetest {

// The engine's own rounds on its clock (the live progress fold, the speed tick and the save's
// debounce) and its refresh of a link long before it lapses: sleeps a test that runs the
// engine's other waits through leaves to the clock.
inline constexpr double kProgressFoldWait = 0.25;
inline constexpr double kSpeedTickWait = 1;
inline constexpr double kLinkRefreshAhead = 600;

using czk::DownloadCommon;
using czk::DownloadEngine;
using czk::DownloadEngineProbe;
using czk::DownloadInfo;
using czk::DownloadRequest;
using czk::DownloadTaskState;
using Status = czk::DownloadTaskState::Status;

inline QString category() { return czk::KitLog::kDownloadEngineCategory; }

class DownloadEngineTest : public downloadtest::DownloadServiceTest {
protected:
    void SetUp() override
    {
        DownloadServiceTest::SetUp();
        ASSERT_TRUE(m_root.isValid());
        m_failureLogger = std::make_shared<czk::TransferFailureLogger>(path(QStringLiteral("logs")), QStringLiteral("1.0"),
                                                                       QStringLiteral("1"), QStringLiteral("r"), 1 << 20, 3);
        m_engine = makeEngine(path(QStringLiteral("store")));
    }

    void TearDown() override
    {
        m_engine.reset();
        m_resolverLifetime.cancel();
        settle();
        // Every store shares one writer queue: a read waits for the writes still queued, so
        // none of them lands after the temporary folder is gone.
        readStore(path(QStringLiteral("barrier")));
        DownloadServiceTest::TearDown();
    }

    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    // Free space cannot be told unless a test says otherwise, so no check depends on the disk.
    czk::DownloadEngineDefaults defaults() const
    {
        czk::DownloadEngineDefaults values;
        values.availableDiskCapacity = [](const QString &) { return std::optional<qint64>(); };
        return values;
    }

    std::unique_ptr<DownloadEngine> makeEngine(const QString &store, std::optional<czk::DownloadEngineDefaults> values = {})
    {
        auto engine = std::make_unique<DownloadEngine>(*m_service, store, m_failureLogger, m_time,
                                                       values ? *values : defaults());
        engine->setRandomSource([] { return 0.0; });
        return engine;
    }

    // Lets queued calls and woken coroutines run.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // Moves the engine's clock and lets whatever woke run.
    void advance(double seconds)
    {
        m_time->advance(seconds);
        settle();
    }

    static bool waitUntil(const std::function<bool()> &condition, int limitMs = 10'000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        settle();
        return true;
    }

    Status status(const QString &id) const
    {
        const auto task = m_engine->task(id);
        EXPECT_TRUE(task) << id.toStdString();
        return task ? task->status : Status::paused;
    }

    // Ids of the engine's tasks in a status, in list order.
    QStringList idsIn(Status wanted) const
    {
        QStringList ids;
        for (const auto &task : m_engine->taskList()) {
            if (task.status == wanted)
                ids << task.id;
        }
        return ids;
    }

    // The failure records written so far.
    std::vector<nlohmann::json> failureRecords() const
    {
        m_failureLogger->flush();
        std::vector<nlohmann::json> records;
        QFile file(m_failureLogger->filePath());
        if (!file.open(QIODevice::ReadOnly))
            return records;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                records.push_back(nlohmann::json::parse(line.toStdString()));
        }
        return records;
    }

    static DownloadTaskState storedTask(const QString &id, Status status, const QString &destination, qint64 total = 100,
                                        qint64 received = 0)
    {
        DownloadTaskState task;
        task.id = id;
        task.fileName = QFileInfo(destination).fileName();
        task.totalBytes = total;
        task.receivedBytes = received;
        task.status = status;
        task.destinationPath = destination;
        task.addedAt = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
        return task;
    }

    // Writes a task list into a store folder, as an earlier run would have left it.
    void seedStore(const QString &folder, const QList<DownloadTaskState> &tasks)
    {
        czk::TransferStore store(folder);
        run(store.saveAndWait(tasks));
    }

    QList<DownloadTaskState> readStore(const QString &folder)
    {
        czk::TransferStore store(folder);
        return store.load().tasks;
    }

    static DownloadRequest request(const QString &pickCode, const QString &folder, qint64 size = 4096)
    {
        DownloadRequest r;
        r.pickCode = pickCode;
        r.fileName = pickCode + QStringLiteral(".bin");
        r.fileSize = size;
        r.destinationDirectory = folder;
        return r;
    }

    // A resolver that never answers (its task stays awaiting its address) until the clock is
    // moved a long way.
    DownloadEngine::Resolver pendingResolver() const
    {
        auto clock = m_time;
        auto lifetime = m_resolverLifetime;
        return [clock, lifetime]() -> QCoro::Task<DownloadInfo> {
            co_await clock->sleep(1e9, lifetime);
            co_return DownloadInfo{};
        };
    }

    static DownloadInfo finalAddress(const QString &name, qint64 size, const QString &query = {})
    {
        DownloadInfo info;
        info.fileName = name;
        info.fileSize = size;
        info.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/file/final") + (query.isEmpty() ? QString() : u'?' + query));
        return info;
    }

    // A resolver that answers with the given address at once.
    static DownloadEngine::Resolver answering(DownloadInfo info)
    {
        return [info]() -> QCoro::Task<DownloadInfo> { co_return info; };
    }

    std::vector<quorvel::test::LoggedRequest> addressRequests() const { return requests(QStringLiteral("/files/download")); }

    // Segment requests to the CDN host connect to a listener that never answers: started
    // tasks stay running with their requests open.
    void holdTransfers()
    {
        if (!m_silentCDN.isListening())
            ASSERT_TRUE(m_silentCDN.listen(QHostAddress::LocalHost));
        DownloadEngineProbe::session(*m_engine).setConnectOverride(QStringLiteral("cdn.zarncdn.example"), m_silentCDN.serverPort());
    }

    QTemporaryDir m_root;
    std::shared_ptr<platform::ManualClock> m_time = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::TransferFailureLogger> m_failureLogger;
    // Ends the resolvers that never answer when the test is over.
    platform::CancelToken m_resolverLifetime;
    std::unique_ptr<DownloadEngine> m_engine;
    QTcpServer m_silentCDN;
};

} // namespace enginetest
