// The download engine's transfers over real HTTP: generated resources of the stand-in's CDN
// host, its scripted faults and request log, waits on the engine's manual clock.
#include "tests/kit/download/DownloadEngineFixture.h"
#include "tests/kit/transfer/FailureLanguage.h"
#include "tests/support/FileDigest.h"

#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "platform/net/UrlError.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QUrlQuery>

#include <gmock/gmock.h>

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace enginetest {
namespace {

using quorvel::test::fileSHA1;

using czk::DownloadPaths;

const QString kCDN = QStringLiteral("cdn.zarncdn.example");

struct Resource {
    QString name;
    qint64 size = 0;
    QString path;
    std::pair<QString, QString> cookie;
    QString sha1;
};

struct LogEntry {
    QString range;
    int status = 0;
    qint64 sent = 0;
};

// Root passes every folder's permissions whatever their mode. While this lives, the calling
// thread (the engine's, the test's main thread) gives up that right, as a user without it has;
// the capabilities of a Linux thread are its own, and the others keep theirs.
class WithoutPassingPermissions {
public:
    WithoutPassingPermissions()
    {
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[0].effective &= ~(1u << cap);
        m_ok = m_ok && ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPassingPermissions() { ::syscall(SYS_capset, &m_header, m_saved); }
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_ok = false;
};

class DownloadTransferTest : public DownloadEngineTest {
protected:
    void SetUp() override
    {
        // The CDN checks a link's expiry against the real time, so the engine's clock starts there.
        m_time = std::make_shared<platform::ManualClock>(
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC));
        DownloadEngineTest::SetUp();
    }

    static QJsonObject control(const QString &path, const QJsonObject &body)
    {
        const QByteArray answer = service().testControl("POST", kCDN, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
        return QJsonDocument::fromJson(answer).object();
    }

    static Resource resource(const QString &name, qint64 size, qint64 pace = 0)
    {
        QJsonObject body{{"name", name}, {"size", size}};
        if (pace > 0)
            body.insert("pace", pace);
        const QJsonObject answer = control(QStringLiteral("/__test/cdn/resource"), body);
        const QJsonArray cookie = answer.value("cookie").toArray();
        return {name, size, answer.value("path").toString(), {cookie.at(0).toString(), cookie.at(1).toString()},
                answer.value("sha1").toString()};
    }

    static void faults(const QString &name, const QJsonArray &list)
    {
        control(QStringLiteral("/__test/cdn/faults"), QJsonObject{{"name", name}, {"faults", list}});
    }

    // Every answer for the resource sends its first 64 KiB and then nothing until the test releases
    // the resource (or the engine lets the request go).
    static void holdAfterFirstBytes(const QString &name)
    {
        faults(name, QJsonArray{QJsonObject{{"kind", "hold"}, {"after", 65536}, {"times", 100}}});
    }
    // The held answers of the resource go on.
    static void release(const QString &name) { control(QStringLiteral("/__test/cdn/release"), QJsonObject{{"name", name}}); }

    static std::vector<LogEntry> cdnLog(const QString &name)
    {
        const QByteArray answer = service().testControl("GET", kCDN, QStringLiteral("/__test/cdn/log"));
        std::vector<LogEntry> entries;
        for (const auto &value : QJsonDocument::fromJson(answer).array()) {
            const QJsonObject entry = value.toObject();
            if (entry.value("name").toString() == name)
                entries.push_back({entry.value("range").toString(), entry.value("status").toInt(),
                                   qint64(entry.value("sent").toDouble())});
        }
        return entries;
    }

    DownloadInfo address(const Resource &r, std::optional<qint64> expiresIn = std::nullopt, const QString &host = kCDN) const
    {
        DownloadInfo info;
        info.fileName = r.name + QStringLiteral(".bin");
        info.fileSize = r.size;
        QString url = QStringLiteral("https://") + host + r.path;
        if (expiresIn)
            url += QStringLiteral("?t=") + QString::number(m_time->now().toSecsSinceEpoch() + *expiresIn);
        info.url = QUrl(url);
        info.cdnCookies = {{r.cookie.first, r.cookie.second}};
        info.expectedSHA1 = r.sha1;
        return info;
    }

    // A resolver that answers the addresses in turn (the last one again and again) and counts its calls.
    DownloadEngine::Resolver addresses(QList<DownloadInfo> list)
    {
        auto calls = m_resolverCalls;
        return [list, calls]() -> QCoro::Task<DownloadInfo> {
            const qsizetype i = std::min<qsizetype>(*calls, list.size() - 1);
            ++*calls;
            co_return list[i];
        };
    }

    QString folder() const { return path(QStringLiteral("downloads")); }

    QString add(const Resource &r, std::optional<DownloadInfo> info = std::nullopt)
    {
        const DownloadInfo used = info ? *info : address(r);
        m_engine->addResolvedFile(addresses({used}), r.name, used.fileName, r.size, folder());
        return r.name;
    }

    bool waitFor(const QString &id, Status wanted, int limitMs = 10'000)
    {
        return waitUntil([&] {
            const auto task = m_engine->task(id);
            return task && task->status == wanted;
        }, limitMs);
    }

    // A paused task of the resource with these segments, stored in a store of its own that a
    // new engine loads; the file's path.
    QString seedSegmented(const Resource &r, const QList<czk::DownloadSegment> &segments, qint64 received = 0)
    {
        const QString file = QDir(folder()).filePath(r.name + QStringLiteral(".bin"));
        DownloadTaskState task = storedTask(r.name, Status::paused, file, r.size, received);
        task.segments = segments;
        seedStore(path(r.name), {task});
        m_engine = makeEngine(path(r.name));
        return file;
    }

    bool sleptFor(double seconds) const { return sleepsOf(seconds) > 0; }

    qint64 sleepsOf(double seconds) const
    {
        const auto log = m_time->sleepLog();
        return std::count_if(log.begin(), log.end(), [&](double s) { return std::abs(s - seconds) < 1e-6; });
    }

    // Runs the clock on through every back-off of `seconds` until the task leaves running;
    // answers the back-offs taken.
    int rideOutBackoffs(const QString &id, double seconds, int limit = 40)
    {
        int taken = 0;
        while (taken < limit) {
            const bool moved = waitUntil([&] { return status(id) != Status::running || sleepsOf(seconds) > taken; }, 15'000);
            if (!moved || status(id) != Status::running)
                break;
            ++taken;
            advance(seconds);
        }
        return taken;
    }

    std::shared_ptr<int> m_resolverCalls = std::make_shared<int>(0);
};

TEST_F(DownloadTransferTest, AWholeFileArrivesWithoutRangeAndKeepsItsName)
{
    const Resource r = resource(QStringLiteral("whole"), 300'000);
    std::optional<DownloadTaskState> completed;
    int completions = 0;
    m_engine->setOnCompleted([&](const DownloadTaskState &task) {
        completed = task;
        ++completions;
    });
    const QString id = add(r);
    ASSERT_TRUE(waitFor(id, Status::completed));
    const QString file = QDir(folder()).filePath(QStringLiteral("whole.bin"));
    EXPECT_EQ(fileSHA1(file), r.sha1);
    EXPECT_FALSE(QFile::exists(DownloadPaths::partialPath(file)));
    ASSERT_TRUE(completed);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed->receivedBytes, r.size);
    // The times of its average speed.
    ASSERT_TRUE(completed->startedAt && completed->completedAt);
    EXPECT_GE(*completed->completedAt, *completed->startedAt);
    EXPECT_GE(*completed->startedAt, completed->addedAt);
    const auto log = cdnLog(r.name);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].range, QString());
    EXPECT_EQ(log[0].sent, r.size);
    // Written at once, not after the save debounce.
    EXPECT_TRUE(waitUntil([&] {
        const auto stored = readStore(path(QStringLiteral("store")));
        return !stored.isEmpty() && stored.first().status == Status::completed;
    }));
    EXPECT_EQ(readStore(path(QStringLiteral("store"))).first().completedAt, completed->completedAt);
}

// A view that refreshes on the change signal sees a finished task counted as finished: the
// counts move with the task before the signal goes out.
TEST_F(DownloadTransferTest, TheChangeSignalOfAFinishedTaskComesWithItsCounts)
{
    const Resource r = resource(QStringLiteral("counted"), 200'000);
    const QString id = add(r);
    std::optional<bool> countedAtFirstSight;
    QObject::connect(m_engine.get(), &DownloadEngine::changed, m_engine.get(), [&] {
        const auto task = m_engine->task(id);
        if (countedAtFirstSight || !task || task->status != Status::completed)
            return;
        countedAtFirstSight = m_engine->ids(Status::completed).contains(id) && !m_engine->ids(Status::running).contains(id)
            && m_engine->runningTotal() == 0;
    });
    ASSERT_TRUE(waitFor(id, Status::completed));
    ASSERT_TRUE(countedAtFirstSight);
    EXPECT_TRUE(*countedAtFirstSight);
}

TEST_F(DownloadTransferTest, ResumedSegmentsAskForTheirRemainingBytes)
{
    // A 100-byte file with 10 bytes, and a file of unknown size with 5,000 bytes, already present.
    const Resource known = resource(QStringLiteral("known"), 100);
    const Resource open = resource(QStringLiteral("open"), 6000);
    const QString knownPath = QDir(folder()).filePath(QStringLiteral("known.bin"));
    const QString openPath = QDir(folder()).filePath(QStringLiteral("open.bin"));
    DownloadTaskState a = storedTask(known.name, Status::paused, knownPath, 100, 10);
    a.segments = QList<czk::DownloadSegment>{{0, 0, 99, 10}};
    DownloadTaskState b = storedTask(open.name, Status::paused, openPath, 0, 5000);
    b.segments = QList<czk::DownloadSegment>{{0, 0, -1, 5000}};
    QDir().mkpath(folder());
    for (const auto &[file, resourceOf] : {std::pair{knownPath, known}, std::pair{openPath, open}}) {
        DownloadInfo info = address(resourceOf);
        QFile part(DownloadPaths::partialPath(file));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(fetch(info, resourceOf.name == known.name ? "bytes=0-9" : "bytes=0-4999"));
    }
    seedStore(path(QStringLiteral("resume")), {a, b});
    m_engine = makeEngine(path(QStringLiteral("resume")));
    DownloadInfo openInfo = address(open);
    openInfo.fileSize = 0;
    openInfo.expectedSHA1.reset();
    m_engine->addResolvedFile(addresses({address(known)}), known.name, {}, 0, folder());
    m_engine->addResolvedFile(answering(openInfo), open.name, {}, 0, folder());
    m_engine->resume(QStringList{known.name, open.name});
    ASSERT_TRUE(waitFor(known.name, Status::completed));
    ASSERT_TRUE(waitFor(open.name, Status::completed));
    EXPECT_EQ(cdnLog(known.name).back().range, QStringLiteral("bytes=10-99"));
    EXPECT_EQ(cdnLog(open.name).back().range, QStringLiteral("bytes=5000-"));
    EXPECT_EQ(fileSHA1(knownPath), known.sha1);
    EXPECT_EQ(fileSHA1(openPath), open.sha1);
    EXPECT_EQ(m_engine->task(open.name)->totalBytes, 6000);
}

TEST_F(DownloadTransferTest, AFreeConnectionSplitsTheRunningBlockAtTheMiddleOfItsRemainder)
{
    const Resource r = resource(QStringLiteral("tail"), 100'000'000, 65536);
    const QString file = QDir(folder()).filePath(QStringLiteral("tail.bin"));
    DownloadTaskState task = storedTask(r.name, Status::paused, file, r.size, 20'000'000);
    task.segments = QList<czk::DownloadSegment>{{0, 0, 99'999'999, 20'000'000}};
    QDir().mkpath(folder());
    QFile part(DownloadPaths::partialPath(file));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    ASSERT_TRUE(part.resize(r.size));
    part.close();
    seedStore(path(QStringLiteral("tail")), {task});
    m_engine = makeEngine(path(QStringLiteral("tail")));
    m_engine->addResolvedFile(addresses({address(r)}), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    ASSERT_TRUE(waitUntil([&] { return cdnLog(r.name).size() >= 2; }));
    const auto segments = *m_engine->task(r.name)->segments;
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0], (czk::DownloadSegment{0, 0, 59'999'999, segments[0].received}));
    EXPECT_EQ(segments[1], (czk::DownloadSegment{1, 60'000'000, 99'999'999, 0}));
    QStringList ranges;
    for (const auto &entry : cdnLog(r.name))
        ranges << entry.range;
    EXPECT_THAT(ranges, ::testing::UnorderedElementsAre(QStringLiteral("bytes=20000000-99999999"),
                                                         QStringLiteral("bytes=60000000-99999999")));
    m_engine->pause(r.name);
}

TEST_F(DownloadTransferTest, ARunningBlockIsSavedEverySecondAndAKillLosesOnlyTheLastSecond)
{
    // One 4 MB block at 2 MB/s: the store must follow it while it runs, not only when it ends.
    const Resource r = resource(QStringLiteral("long"), 4'000'000, 2'000'000);
    const QString id = add(r);
    const QString key = DownloadCommon::segmentKey(id, 0);
    const auto live = [&] { return DownloadEngineProbe::liveReceived(*m_engine, key); };
    const auto stored = [&] {
        const auto tasks = readStore(path(QStringLiteral("store")));
        return tasks.isEmpty() ? -1 : tasks.first().receivedBytes;
    };
    qint64 saved = 0;
    for (int second = 0; second < 3; ++second) {
        const qint64 before = live();
        ASSERT_TRUE(waitUntil([&] { return live() >= before + 200'000; }));
        const qint64 arrived = live();
        advance(1.0);
        saved = stored();
        EXPECT_GE(saved, arrived) << "save " << second;
        EXPECT_LT(saved, r.size);
    }
    ASSERT_EQ(status(id), Status::running);

    // Ended without a word, then started again from the store: each block goes on from the
    // last save (the task's second connection has taken over the rest of the block by now,
    // and that cut is in the store too).
    m_engine.reset();
    const auto tasks = readStore(path(QStringLiteral("store")));
    ASSERT_EQ(tasks.size(), 1);
    QStringList expected;
    for (const auto &segment : tasks.first().segments.value_or(QList<czk::DownloadSegment>())) {
        if (segment.received < segment.end - segment.start + 1)
            expected << QStringLiteral("bytes=%1-%2").arg(segment.start + segment.received).arg(segment.end);
    }
    EXPECT_EQ(tasks.first().segments.value_or(QList<czk::DownloadSegment>()).size(), 2) << "the cut is saved";
    const size_t before = cdnLog(r.name).size();
    m_engine = makeEngine(path(QStringLiteral("store")));
    m_engine->addResolvedFile(addresses({address(r)}), r.name, {}, 0, folder());
    m_engine->resume(id);
    ASSERT_TRUE(waitFor(id, Status::completed));
    QStringList resumed;
    const auto log = cdnLog(r.name);
    for (size_t i = before; i < log.size() && resumed.size() < expected.size(); ++i)
        resumed << log[i].range;
    EXPECT_THAT(resumed, ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("long.bin"))), r.sha1);
}

// A clock whose time runs ahead of its timers: how a busy machine looks to the engine, whose
// bytes keep arriving while its timers fire late.
class LateTimerClock final : public platform::Clock {
public:
    explicit LateTimerClock(std::shared_ptr<platform::ManualClock> timers) : m_timers(std::move(timers)) {}
    QDateTime now() const override { return m_timers->now().addMSecs(m_aheadMs); }
    std::chrono::nanoseconds monotonic() const override
    {
        return m_timers->monotonic() + std::chrono::milliseconds(m_aheadMs);
    }
    QCoro::Task<void> sleep(double seconds, platform::CancelToken token = {}) override
    {
        return m_timers->sleep(seconds, std::move(token));
    }
    void runAhead(double seconds) { m_aheadMs += qint64(seconds * 1000); }

private:
    std::shared_ptr<platform::ManualClock> m_timers;
    qint64 m_aheadMs = 0;
};

TEST_F(DownloadTransferTest, BytesKeepTheSaveIntervalWhenTheSaveTimerIsLate)
{
    // The save timer never fires here; a second of bytes later the store holds them anyway.
    const Resource r = resource(QStringLiteral("late"), 4'000'000, 2'000'000);
    const auto clock = std::make_shared<LateTimerClock>(m_time);
    m_engine = std::make_unique<DownloadEngine>(*m_service, path(QStringLiteral("late")), m_failureLogger, clock,
                                                defaults());
    m_engine->addResolvedFile(addresses({address(r)}), r.name, address(r).fileName, r.size, folder());
    const QString key = DownloadCommon::segmentKey(r.name, 0);
    const auto live = [&] { return DownloadEngineProbe::liveReceived(*m_engine, key); };
    const auto stored = [&] {
        const auto tasks = readStore(path(QStringLiteral("late")));
        return tasks.isEmpty() ? qint64(-1) : tasks.first().receivedBytes;
    };
    for (int second = 0; second < 2; ++second) {
        const qint64 before = live();
        ASSERT_TRUE(waitUntil([&] { return live() >= before + 200'000; }));
        const qint64 arrived = live();
        clock->runAhead(1.0);
        ASSERT_TRUE(waitUntil([&] { return stored() >= arrived; }, 3000)) << "second " << second;
        EXPECT_LT(stored(), r.size);
    }
    m_engine->pause(r.name);
}

// A sync of the partial files that holds until the test lets it through.
struct SyncGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int started = 0;

    void letThrough()
    {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
    int startedCount()
    {
        std::lock_guard guard(lock);
        return started;
    }
};

// The task record as the store's file holds it, its synced counts included.
std::optional<DownloadTaskState> recordIn(const QString &storeFolder)
{
    const auto contents = czk::TaskStoreDatabase::read(QDir(storeFolder).filePath(czk::TransferStore::kNames.databaseFile),
                                                       czk::TransferStore::kNames);
    if (!contents || contents->payloads.isEmpty())
        return std::nullopt;
    return DownloadTaskState::decode(nlohmann::json::parse(contents->payloads.first().toStdString()));
}

TEST_F(DownloadTransferTest, ASaveRecordsTheBytesAtOnceWhileTheSyncIsSlowAndAnotherBootKeepsOnlySyncedOnes)
{
    // A sync on a busy disk can take seconds; the bytes it has not covered yet are still in
    // the file after the program is killed, but not after the machine went down.
    const Resource r = resource(QStringLiteral("slowsync"), 4'000'000, 2'000'000);
    const QString storeFolder = path(QStringLiteral("slowsync-store"));
    auto gate = std::make_shared<SyncGate>();
    // However the test ends, the sync gets through before the engine and its store go.
    const auto release = qScopeGuard([gate] { gate->letThrough(); });
    czk::DownloadEngineDefaults values = defaults();
    values.syncPartFile = [gate](int fd) {
        std::unique_lock guard(gate->lock);
        ++gate->started;
        gate->changed.wait(guard, [&] { return gate->open; });
        return ::fdatasync(fd);
    };
    m_engine = makeEngine(storeFolder, values);
    const QString id = add(r);
    const QString key = DownloadCommon::segmentKey(id, 0);
    const auto live = [&] { return DownloadEngineProbe::liveReceived(*m_engine, key); };
    ASSERT_TRUE(waitUntil([&] { return live() >= 200'000; }));
    const qint64 counted = live();
    advance(1.0);
    ASSERT_TRUE(waitUntil([&] { return gate->startedCount() > 0; }));

    // The sync has not returned, the record is there: the counts with the bytes on the disk
    // (none yet) and this boot beside.
    ASSERT_TRUE(waitUntil([&] {
        const auto record = recordIn(storeFolder);
        return record && record->receivedBytes >= counted;
    }));
    const auto record = recordIn(storeFolder);
    ASSERT_TRUE(record->synced);
    EXPECT_EQ(record->synced->bootId, czk::systemBootId());
    EXPECT_FALSE(czk::systemBootId().isEmpty());
    EXPECT_EQ(record->synced->receivedBytes, 0);
    const auto loaded = [&](const QString &boot) { return czk::TransferStore(storeFolder, boot).load().tasks.value(0); };
    EXPECT_EQ(loaded(czk::systemBootId()).receivedBytes, record->receivedBytes);
    const DownloadTaskState afterCrash = loaded(QStringLiteral("another-boot"));
    EXPECT_EQ(afterCrash.receivedBytes, 0);
    ASSERT_TRUE(afterCrash.segments);
    EXPECT_EQ(afterCrash.segments->value(0).received, 0);

    // Once the sync is through, the record counts its bytes for every boot.
    gate->letThrough();
    ASSERT_TRUE(waitUntil([&] {
        const auto again = recordIn(storeFolder);
        return again && !again->synced;
    }));
    EXPECT_GE(loaded(QStringLiteral("another-boot")).receivedBytes, record->receivedBytes);
    ASSERT_TRUE(waitFor(id, Status::completed));
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("slowsync.bin"))), r.sha1);
}

TEST_F(DownloadTransferTest, TheConnectionsAreReadOnWhileTheDisksWriteBackWaits)
{
    // On a busy disk the start of the written bytes' write-back waits for room in the device's
    // queue. The requests read on meanwhile: the file completes while every write-back asked is
    // still held.
    const Resource r = resource(QStringLiteral("writeback"), 6'000'000);
    auto gate = std::make_shared<SyncGate>();
    const auto release = qScopeGuard([gate] { gate->letThrough(); });
    czk::DownloadSession::Options options;
    options.startWriteBack = [gate](int, qint64, qint64) {
        std::unique_lock guard(gate->lock);
        ++gate->started;
        gate->changed.wait(guard, [&] { return gate->open; });
    };
    DownloadEngineProbe::transfers(*m_engine).setSessionOptions(options);
    const QString id = add(r);
    ASSERT_TRUE(waitFor(id, Status::completed)) << czk::UserText::worded(m_engine->task(id)->errorMessage).toStdString();
    EXPECT_GT(gate->startedCount(), 0);
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("writeback.bin"))), r.sha1);
}

TEST_F(DownloadTransferTest, AFinishedFileUnderItsFinalNameIsTakenWhenItsPartialFileIsGone)
{
    // What a run that ended between the rename and the save leaves (abruptly, or with saves
    // that failed since the task was added): the task without partial file (planned with
    // progress, or as it was added) and the file under the final name or the free one it took.
    struct Case {
        const char *name;
        bool announceSHA1;
        bool sameBytes;
        qint64 sizeChange;
        bool planned;
        bool taken;
        // The file is older than the task: someone else's, however alike.
        bool older = false;
        // The final name holds the finished file of another task of the name (other bytes of
        // the same size), and the bytes are under the next name.
        bool twin = false;
    };
    const Case cases[] = {
        {"checked", true, true, 0, true, true},
        {"unannounced", false, true, 0, true, true},
        {"otherbytes", true, false, 0, true, false},
        {"othersize", false, true, -1, true, false},
        {"unplanned", true, true, 0, false, true},
        {"unplanned, unannounced", false, true, 0, false, false},
        {"older", true, true, 0, false, false, true},
        {"twin", true, true, 0, true, true, false, true},
        {"unplanned twin", true, true, 0, false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Resource r = resource(QString::fromLatin1(c.name).remove(u' ').remove(u','), 300'000);
        DownloadInfo info = address(r);
        if (!c.announceSHA1)
            info.expectedSHA1.reset();
        QByteArray bytes = fetch(info);
        ASSERT_EQ(bytes.size(), r.size);
        if (!c.sameBytes)
            bytes[1000] = char(bytes[1000] ^ 0x55);
        bytes.resize(bytes.size() + c.sizeChange);
        const QString file = QDir(folder()).filePath(r.name + QStringLiteral(".bin"));
        const QString numbered = QDir(folder()).filePath(r.name + QStringLiteral("(1).bin"));
        const auto write = [&](const QString &at, QByteArray content) {
            QDir().mkpath(folder());
            QFile final(at);
            ASSERT_TRUE(final.open(QIODevice::WriteOnly));
            final.write(content);
            final.flush();
            if (c.older)
                final.setFileTime(QDateTime::fromSecsSinceEpoch(1'500'000'000, Qt::UTC), QFileDevice::FileModificationTime);
            final.close();
        };
        QList<DownloadTaskState> stored;
        DownloadTaskState task = storedTask(r.name, Status::paused, file, r.size, c.planned ? 200'000 : 0);
        if (c.planned)
            task.segments = QList<czk::DownloadSegment>{{0, 0, 149'999, 150'000}, {1, 150'000, 299'999, 50'000}};
        stored << task;
        if (c.twin) {
            QByteArray other = bytes;
            other[0] = char(other[0] ^ 0x55);
            write(file, other);
            write(numbered, bytes);
            stored << storedTask(r.name + QStringLiteral("-twin"), Status::completed, file, r.size, r.size);
        } else {
            write(file, bytes);
        }
        const QString finished = c.twin ? numbered : file;
        seedStore(path(r.name), stored);
        const size_t requestsBefore = cdnLog(r.name).size();
        m_engine = makeEngine(path(r.name));
        int completions = 0;
        m_engine->setOnCompleted([&](const DownloadTaskState &) { ++completions; });
        m_engine->addResolvedFile(answering(info), r.name, {}, 0, folder());
        m_engine->resume(r.name);
        ASSERT_TRUE(waitFor(r.name, Status::completed));
        EXPECT_EQ(completions, 1);
        const auto done = *m_engine->task(r.name);
        EXPECT_EQ(done.receivedBytes, r.size);
        EXPECT_EQ(cdnLog(r.name).size() == requestsBefore, c.taken);
        const QStringList files
            = QDir(folder()).entryList(QStringList{r.name + QStringLiteral(".bin*"), r.name + QStringLiteral("(*")}, QDir::Files);
        if (c.taken) {
            EXPECT_EQ(done.destinationPath, finished);
            EXPECT_EQ(files.size(), c.twin ? 2 : 1) << files.join(u' ').toStdString();
        } else {
            EXPECT_EQ(done.destinationPath, numbered);
            EXPECT_EQ(fileSHA1(done.destinationPath), r.sha1);
        }
        EXPECT_TRUE(waitUntil([&] {
            const auto tasks = readStore(path(r.name));
            return !tasks.isEmpty() && tasks.first().status == Status::completed;
        }));
    }
}

// A partial file that goes while its task runs (deleted, or its folder with it) fails the task at
// the next look with the text that says which went, in the language shown, instead of letting
// its requests fill a file no one sees; resumed, the task fetches the file again whole.
TEST_F(DownloadTransferTest, APartialFileOrItsFolderThatGoesWhileItsTaskRunsIsToldAndAResumeBringsTheFile)
{
    struct Row {
        const char *name;
        bool folder;
        const char *told;
    };
    const Row rows[] = {
        {"partial", false, "下载中的文件已被删除，请重试"},
        {"folder", true, "下载文件夹已不存在，请重试"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Resource r = resource(QStringLiteral("gone%1").arg(QString::fromLatin1(row.name)), 1 << 20);
        holdAfterFirstBytes(r.name);
        const QString into = QDir(folder()).filePath(r.name);
        m_engine->addResolvedFile(addresses({address(r)}), r.name, r.name + QStringLiteral(".bin"), r.size, into);
        ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::receivedNow(*m_engine, r.name) > 0; }));
        const QString partial = m_engine->task(r.name)->partialFilePath();
        ASSERT_TRUE(QFile::exists(partial));
        if (row.folder)
            ASSERT_TRUE(QDir(into).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(partial));
        advance(kSpeedTickWait);
        ASSERT_TRUE(waitFor(r.name, Status::failed));
        const auto failed = *m_engine->task(r.name);
        EXPECT_EQ(czk::UserText::worded(failed.errorMessage), QString::fromUtf8(row.told));
        quorvel::test::expectWordedInEveryLanguage(failed.errorMessage, row.name);
        EXPECT_EQ(m_engine->activeRequestCount(r.name), 0) << "its requests stop";

        release(r.name);
        m_engine->resume(r.name);
        ASSERT_TRUE(waitFor(r.name, Status::completed));
        EXPECT_EQ(fileSHA1(m_engine->task(r.name)->destinationPath), r.sha1);
    }
}

// Tasks stored before each task kept a partial file of its own, two of one name in one folder
// that wrote into one file: what it holds is no one's, so it goes and each task starts again
// from nothing in a file of its own, without failing, and both files arrive whole.
TEST_F(DownloadTransferTest, TwoStoredTasksThatSharedAPartialFileStartAgainEachInItsOwn)
{
    const Resource resources[] = {resource(QStringLiteral("shareda"), 300'000), resource(QStringLiteral("sharedb"), 300'000)};
    const QString file = QDir(folder()).filePath(QStringLiteral("shared.bin"));
    QDir().mkpath(folder());
    {
        QFile part(DownloadPaths::partialPath(file));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(fetch(address(resources[0]), "bytes=0-149999"));
        part.write(fetch(address(resources[1]), "bytes=150000-299999"));
    }
    QList<DownloadTaskState> stored;
    for (const Resource &r : resources) {
        DownloadTaskState task = storedTask(r.name, Status::paused, file, r.size, 150'000);
        task.segments = QList<czk::DownloadSegment>{{0, 0, 149'999, 150'000}, {1, 150'000, 299'999, 0}};
        stored << task;
    }
    seedStore(path(QStringLiteral("shared")), stored);
    m_engine = makeEngine(path(QStringLiteral("shared")));

    EXPECT_FALSE(QFile::exists(DownloadPaths::partialPath(file))) << "the mixed bytes go";
    for (const Resource &r : resources) {
        const auto task = *m_engine->task(r.name);
        EXPECT_EQ(task.status, Status::paused);
        EXPECT_FALSE(task.segments);
        EXPECT_EQ(task.receivedBytes, 0);
        EXPECT_FALSE(task.partialPath) << "each makes a file of its own as it starts";
    }

    for (const Resource &r : resources)
        m_engine->addResolvedFile(answering(address(r)), r.name, {}, 0, folder());
    m_engine->resume(QStringList{resources[0].name, resources[1].name});
    QSet<QString> destinations;
    for (const Resource &r : resources) {
        ASSERT_TRUE(waitFor(r.name, Status::completed));
        const auto task = *m_engine->task(r.name);
        EXPECT_EQ(fileSHA1(task.destinationPath), r.sha1);
        destinations.insert(task.destinationPath);
    }
    EXPECT_EQ(destinations, (QSet<QString>{file, QDir(folder()).filePath(QStringLiteral("shared(1).bin"))}));
}

// The program's exit waits for the thread pool, so a SHA-1 check of a large finished file must
// end with the engine, and leave the task as a kill at that point would.
TEST_F(DownloadTransferTest, ShuttingDownEndsTheCheckOfAFinishedFile)
{
    const Resource r = resource(QStringLiteral("bigcheck"), 1000);
    DownloadInfo info = address(r);
    const qint64 size = qint64(4) << 30;
    info.fileSize = size;
    info.expectedSHA1 = QString(40, u'b');
    const QString file = QDir(folder()).filePath(r.name + QStringLiteral(".bin"));
    QDir().mkpath(folder());
    QFile sparse(file);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(size));
    sparse.close();
    DownloadTaskState task = storedTask(r.name, Status::paused, file, size, 1 << 20);
    task.segments = QList<czk::DownloadSegment>{{0, 0, size - 1, 1 << 20}};
    seedStore(path(r.name), {task});
    const size_t requestsBefore = cdnLog(r.name).size();
    m_engine = makeEngine(path(r.name));
    m_engine->addResolvedFile(answering(info), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    ASSERT_TRUE(waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() > 0; }));
    m_engine->shutdown();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(1500)) << "the hash of 4 GiB ran on";
    settle();
    const auto after = m_engine->task(r.name);
    ASSERT_TRUE(after);
    EXPECT_NE(after->status, Status::failed);
    EXPECT_NE(after->status, Status::completed);
    EXPECT_EQ(cdnLog(r.name).size(), requestsBefore);
    EXPECT_EQ(QFileInfo(file).size(), size);
}

TEST_F(DownloadTransferTest, ServerRefusalsWaitLongerEachRoundThenFailTheTask)
{
    const Resource r = resource(QStringLiteral("busy"), 4096);
    faults(r.name, {QJsonObject{{"kind", "status"}, {"status", 503}, {"body", "busy"}, {"times", 10}}});
    const QString id = add(r);
    for (double wait : {2.0, 4.0, 8.0}) {
        ASSERT_TRUE(waitUntil([&] { return sleptFor(wait); })) << wait;
        EXPECT_EQ(status(id), Status::running);
        advance(wait);
    }
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("下载被服务器拒绝（HTTP 503），请刷新重试"));
    const auto records = failureRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().value("attempt", -1), 3);
    EXPECT_EQ(records.back().value("cat", ""), "http");
    EXPECT_EQ(records.back().value("code", 0), 503);
    EXPECT_EQ(cdnLog(r.name).size(), 4u);
}

TEST_F(DownloadTransferTest, RefusedSegmentsFallBackToOneStreamInTheSecondRound)
{
    const Resource r = resource(QStringLiteral("refused"), 200'000);
    const QString file = seedSegmented(r, QList<czk::DownloadSegment>{{0, 0, 99'999, 0}, {1, 100'000, 199'999, 0}});
    faults(r.name, {QJsonObject{{"kind", "status"}, {"status", 403}, {"times", 4}}});
    m_engine->addResolvedFile(addresses({address(r)}), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    ASSERT_TRUE(waitUntil([&] { return sleptFor(2.0); }));
    EXPECT_EQ(m_engine->task(r.name)->segments->size(), 2);
    advance(2.0);
    ASSERT_TRUE(waitUntil([&] { return sleptFor(4.0); }));
    EXPECT_EQ(*m_engine->task(r.name)->segments, (QList<czk::DownloadSegment>{{0, 0, 199'999, 0}}));
    EXPECT_TRUE(m_engine->retryTrace(r.name).contains(QStringLiteral("fallback:single")));
    // Every 403 asked for a fresh address.
    EXPECT_EQ(*m_resolverCalls, 2);
    m_engine->pause(r.name);
}

TEST_F(DownloadTransferTest, RefusedRangesResetThePlanThreeTimesThenFail)
{
    const Resource r = resource(QStringLiteral("gone"), 4096);
    faults(r.name, {QJsonObject{{"kind", "status"}, {"status", 416}, {"times", 10}}});
    const QString id = add(r);
    // The segment alone asks again three times, then its plan starts over three times.
    for (double wait : {2.0, 4.0, 8.0}) {
        ASSERT_TRUE(waitUntil([&] { return sleptFor(wait); })) << wait;
        EXPECT_TRUE(m_engine->task(id)->segments);
        advance(wait);
    }
    m_time->clearSleepLog();
    for (double wait : {2.0, 4.0, 6.0}) {
        ASSERT_TRUE(waitUntil([&] { return sleptFor(wait); })) << wait;
        EXPECT_FALSE(m_engine->task(id)->segments);
        advance(wait);
    }
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("下载断点反复失效，请重试"));
    EXPECT_EQ(failureRecords().back().value("code", 0), 416);
}

TEST_F(DownloadTransferTest, WholeFileAnswersOfTheWrongLengthRestartAsOneStreamThenFail)
{
    // The address announces 1,000 bytes more than the server has: a whole-file answer of the
    // wrong length is never written, nor is a 206 of another range.
    const Resource r = resource(QStringLiteral("wrong"), 4096);
    faults(r.name, {QJsonObject{{"kind", "badrange"}, {"times", 10}}});
    DownloadInfo info = address(r);
    info.fileSize = r.size + 1000;
    info.expectedSHA1.reset();
    const QString id = add(r, info);
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("下载分段反复被服务器拒绝，请重试"));
    EXPECT_EQ(cdnLog(r.name).size(), 4u);
    // Not one byte went into the partial file.
    QFile part(DownloadPaths::partialPath(QDir(folder()).filePath(info.fileName)));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll().count('\0'), part.size());
}

TEST_F(DownloadTransferTest, AWrongContentRangeIsAskedForAgainAndOnlyALastingOneBringsTheFileAsOneStream)
{
    // Block 1's answers name another range: once, block 1 alone asks again after a back-off
    // and block 0's bytes come once; four times (past its three retries), the server is taken
    // to ignore ranges and the rest of the file comes as one stream.
    struct Row {
        const char *name;
        int times;
        int backoffs;
    };
    for (const Row &row : {Row{"once", 1, 1}, Row{"lasting", 4, 3}}) {
        SCOPED_TRACE(row.name);
        const Resource r = resource(QStringLiteral("shifted-") + QString::fromLatin1(row.name), 200'000);
        const QString file = seedSegmented(r, QList<czk::DownloadSegment>{{0, 0, 99'999, 0}, {1, 100'000, 199'999, 0}});
        faults(r.name, {QJsonObject{{"kind", "badrange"}, {"from", 1}, {"times", row.times}}});
        m_engine->addResolvedFile(addresses({address(r)}), r.name, {}, 0, folder());
        m_time->clearSleepLog();
        m_engine->resume(r.name);
        int taken = 0;
        for (double wait : {2.0, 4.0, 8.0}) {
            if (!waitUntil([&] { return status(r.name) != Status::running || sleptFor(wait); }, 15'000)
                || status(r.name) != Status::running)
                break;
            ++taken;
            advance(wait);
        }
        EXPECT_EQ(taken, row.backoffs);
        ASSERT_TRUE(waitFor(r.name, Status::completed));
        EXPECT_EQ(fileSHA1(file), r.sha1);
        if (row.times == 1) {
            qint64 block0 = 0;
            for (const auto &entry : cdnLog(r.name)) {
                if (entry.range.startsWith(QStringLiteral("bytes=0-")))
                    block0 += entry.sent;
            }
            EXPECT_EQ(block0, 100'000) << "the good block is not fetched again";
            EXPECT_EQ(cdnLog(r.name).back().range, QStringLiteral("bytes=100000-199999")) << "block 1 alone, as planned";
        }
    }
}

TEST_F(DownloadTransferTest, ABodyShorterThanItsRangeIsAskedForItsRest)
{
    // A ranged request (10 bytes are there) answered with the right range and 100 bytes less.
    const Resource r = resource(QStringLiteral("short"), 200'000);
    DownloadInfo info = address(r);
    info.expectedSHA1.reset();
    const QString file = QDir(folder()).filePath(QStringLiteral("short.bin"));
    QDir().mkpath(folder());
    QFile part(DownloadPaths::partialPath(file));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(fetch(info, "bytes=0-9"));
    part.close();
    faults(r.name, {QJsonObject{{"kind", "short"}}});
    DownloadTaskState task = storedTask(r.name, Status::paused, file, r.size, 10);
    task.segments = QList<czk::DownloadSegment>{{0, 0, 199'999, 10}};
    seedStore(path(QStringLiteral("short")), {task});
    m_engine = makeEngine(path(QStringLiteral("short")));
    m_engine->addResolvedFile(answering(info), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    EXPECT_EQ(rideOutBackoffs(r.name, 2.0), 1);
    ASSERT_EQ(status(r.name), Status::completed);
    const auto log = cdnLog(r.name);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].range, QStringLiteral("bytes=10-199999"));
    EXPECT_EQ(log.back().range, QStringLiteral("bytes=199900-199999"));
    EXPECT_EQ(fileSHA1(file), r.sha1);
}

TEST_F(DownloadTransferTest, AFileOfTwelveMebibytesRunsOnFourRangedConnectionsFromTheStart)
{
    // The address allows four connections and no speed is known yet: four ranged blocks at
    // once, never a whole-file request that a split would then refuse.
    const Resource r = resource(QStringLiteral("twelve"), 12 * 1024 * 1024, 8'000'000);
    DownloadInfo info = address(r);
    info.url = QUrl(info.url.toString() + QStringLiteral("?c=4"));
    const QString id = add(r, info);
    ASSERT_TRUE(waitUntil([&] { return cdnLog(r.name).size() >= 4; }));
    ASSERT_TRUE(waitFor(id, Status::completed));
    QStringList ranges;
    qint64 sent = 0;
    for (const auto &entry : cdnLog(r.name)) {
        ranges << entry.range;
        sent += entry.sent;
    }
    EXPECT_THAT(ranges, ::testing::UnorderedElementsAre(
                            QStringLiteral("bytes=0-3145727"), QStringLiteral("bytes=3145728-6291455"),
                            QStringLiteral("bytes=6291456-9437183"), QStringLiteral("bytes=9437184-12582911")));
    EXPECT_EQ(sent, r.size) << "no byte fetched twice";
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(info.fileName)), r.sha1);
}

TEST_F(DownloadTransferTest, AServerThatIgnoredARangeKeepsTheBytesWrittenFromTheStart)
{
    // Block 1's request is answered with the whole file half a second in, while block 0 has
    // bytes: the single stream that follows asks for the rest of block 0's run, from its bytes.
    const Resource r = resource(QStringLiteral("kept"), 400'000, 200'000);
    const QString file = seedSegmented(r, QList<czk::DownloadSegment>{{0, 0, 199'999, 0}, {1, 200'000, 399'999, 0}});
    faults(r.name, {QJsonObject{{"kind", "whole"}, {"from", 200'000}, {"delay", 0.5}}});
    m_engine->addResolvedFile(addresses({address(r)}), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    ASSERT_TRUE(waitFor(r.name, Status::completed));
    EXPECT_EQ(fileSHA1(file), r.sha1);
    const auto log = cdnLog(r.name);
    ASSERT_EQ(log.size(), 3u);
    const QString last = log.back().range;
    ASSERT_TRUE(last.startsWith(QStringLiteral("bytes="))) << last.toStdString();
    const qint64 from = last.mid(6).section(u'-', 0, 0).toLongLong();
    EXPECT_GT(from, 0) << "the single stream went on from block 0's bytes";
    EXPECT_EQ(last, QStringLiteral("bytes=%1-399999").arg(from));
}

TEST_F(DownloadTransferTest, ResetsStallsAndTruncationsAreAskedAgainFromTheirBytesWithoutTheUser)
{
    // Random faults on every request but the last: a reset after some bytes, a stall, a body
    // cut short of its length. The task never fails: each faulty request is asked again from
    // where its bytes stopped after a back-off, so the file ends right and nothing beyond the
    // faulty requests' own bytes is fetched twice.
    DownloadEngineProbe::transfers(*m_engine).setSessionOptions({60, 1, 16, {}, {}, {}});
    const Resource r = resource(QStringLiteral("rough"), 1'000'000, 2'000'000);
    std::mt19937 chance(20261228);
    QJsonArray list;
    qint64 faultyBytes = 0;
    const QStringList kinds{QStringLiteral("drop"), QStringLiteral("stall"), QStringLiteral("cut")};
    for (int i = 0; i < 6; ++i) {
        const QString kind = kinds[int(chance() % 3)];
        const qint64 after = 20'000 + qint64(chance() % 80'000);
        list.append(QJsonObject{{"kind", kind}, {"after", after}});
        faultyBytes += after;
    }
    faults(r.name, list);
    const QString id = add(r);
    EXPECT_EQ(rideOutBackoffs(id, 2.0), 6);
    ASSERT_EQ(status(id), Status::completed) << czk::UserText::worded(m_engine->task(id)->errorMessage).toStdString();
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("rough.bin"))), r.sha1);
    const auto log = cdnLog(r.name);
    qint64 sent = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        sent += log[i].sent;
        if (i > 0)
            EXPECT_NE(log[i].range, QString()) << "request " << i << " started over";
    }
    EXPECT_LE(sent, r.size + faultyBytes);
}

TEST_F(DownloadTransferTest, AResetTLSHandshakeIsRetriedWithAFreshAddress)
{
    const Resource r = resource(QStringLiteral("tls"), 4096);
    const int port = control(QStringLiteral("/__test/cdn/tlsreset"), {}).value("port").toInt();
    DownloadEngineProbe::session(*m_engine).setConnectOverride(QStringLiteral("edge.zarncdn.example"), port);
    m_engine->addResolvedFile(addresses({address(r, std::nullopt, QStringLiteral("edge.zarncdn.example")), address(r)}),
                              r.name, QStringLiteral("tls.bin"), r.size, folder());
    ASSERT_TRUE(waitUntil([&] { return sleptFor(2.0); }));
    EXPECT_TRUE(m_engine->retryTrace(r.name).contains(QStringLiteral("tls:reset")));
    advance(2.0);
    ASSERT_TRUE(waitFor(r.name, Status::completed));
    EXPECT_EQ(*m_resolverCalls, 2);
}

TEST_F(DownloadTransferTest, AConnectionDroppedAgainAndAgainFailsAfterItsRetriesAndResumesWhenTheNetworkReturns)
{
    // Dropped before a byte four times: three back-offs of the segment, then the program's text.
    const Resource r = resource(QStringLiteral("drop"), 300'000);
    faults(r.name, {QJsonObject{{"kind", "drop"}, {"after", 0}, {"times", 4}}});
    const QString id = add(r);
    for (double wait : {2.0, 4.0, 8.0}) {
        ASSERT_TRUE(waitUntil([&] { return sleptFor(wait); })) << wait;
        EXPECT_EQ(status(id), Status::running);
        advance(wait);
    }
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("网络连接中断，请重试"));
    EXPECT_TRUE(m_engine->networkInterruptedIds().contains(id));
    EXPECT_EQ(failureRecords().back().value("code", 0), -1005);
    EXPECT_EQ(failureRecords().back().value("attempt", 0), 3);
    m_engine->resumeAfterNetworkRecovery();
    ASSERT_TRUE(waitFor(id, Status::completed));
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("drop.bin"))), r.sha1);
}

// A destination whose folder cannot be made (a file stands where it would be): no name of the
// partial files' series can be looked at there, and the task fails with the text of a folder
// that is not there, as soon as it would write.
TEST_F(DownloadTransferTest, ADestinationFolderThatCannotBeMadeFailsTheTask)
{
    const Resource r = resource(QStringLiteral("blocked"), 100'000);
    QDir().mkpath(folder());
    const QString blocker = QDir(folder()).filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m_engine->addResolvedFile(addresses({address(r)}), r.name, r.name + QStringLiteral(".bin"), r.size,
                              blocker + QStringLiteral("/inside"));
    ASSERT_TRUE(waitFor(r.name, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(r.name)->errorMessage), QStringLiteral("下载文件夹已不存在，请重试"));
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

// A destination folder that is there but that the program may not enter or write is told as
// such, not as a folder or a file that is gone: its parent may not be entered, it may not be
// entered itself, or it may be entered and not written.
TEST_F(DownloadTransferTest, ADestinationFolderThatMayNotBeEnteredOrWrittenIsToldAsSuch)
{
    struct Row {
        const char *name;
        bool parentLocked; // else the folder itself
        mode_t mode;
    };
    const Row rows[] = {
        {"its parent may not be entered", true, 0},
        {"it may not be entered", false, 0},
        {"it may not be written", false, 0555},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Resource r = resource(QStringLiteral("locked%1").arg(++n), 100'000);
        const QString parent = QDir(folder()).filePath(r.name);
        const QString into = QDir(parent).filePath(QStringLiteral("into"));
        ASSERT_TRUE(QDir().mkpath(into));
        const QByteArray locked = QFile::encodeName(row.parentLocked ? parent : into);
        ASSERT_EQ(::chmod(locked.constData(), row.mode), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0755); });
        {
            const WithoutPassingPermissions asAUser;
            ASSERT_TRUE(asAUser.ok());
            m_engine->addResolvedFile(addresses({address(r)}), r.name, r.name + QStringLiteral(".bin"), r.size, into);
            ASSERT_TRUE(waitFor(r.name, Status::failed));
        }
        const auto failed = *m_engine->task(r.name);
        EXPECT_EQ(czk::UserText::worded(failed.errorMessage), QStringLiteral("没有权限进入或写入下载文件夹，请检查后重试"));
        quorvel::test::expectWordedInEveryLanguage(failed.errorMessage, row.name);
        EXPECT_TRUE(QFileInfo(into).isDir()) << "the folder is as it was";
    }
}

// A task stored by an earlier version that had no bytes yet had its partial file made at the
// plain name at full size and left empty (sparse). That file goes once the task makes a file of
// its own, and the finished file is all that is left. A file of the same size there that holds
// bytes is not that one, and stays.
TEST_F(DownloadTransferTest, AnEarlierVersionsEmptyPartialFileGoesAsItsTaskMakesItsOwn)
{
    struct Row {
        const char *name;
        bool holdsBytes;
    };
    const Row rows[] = {{"empty", false}, {"holding bytes", true}};
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Resource r = resource(QStringLiteral("earlier%1").arg(++n), 300'000);
        QDir().mkpath(folder());
        const QString file = QDir(folder()).filePath(r.name + QStringLiteral(".bin"));
        {
            QFile part(DownloadPaths::partialPath(file));
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            ASSERT_TRUE(part.resize(r.size));
            if (row.holdsBytes) {
                ASSERT_TRUE(part.seek(r.size - 4096));
                ASSERT_EQ(part.write(QByteArray(4096, 'x')), 4096);
            }
        }
        DownloadTaskState stored = storedTask(r.name, Status::paused, file, r.size);
        stored.segments = QList<czk::DownloadSegment>{{0, 0, r.size - 1, 0}};
        seedStore(path(r.name), {stored});
        m_engine = makeEngine(path(r.name));
        m_engine->addResolvedFile(answering(address(r)), r.name, {}, 0, folder());
        m_engine->resume(r.name);
        ASSERT_TRUE(waitFor(r.name, Status::completed));
        EXPECT_EQ(m_engine->task(r.name)->destinationPath, file);
        EXPECT_EQ(fileSHA1(file), r.sha1);
        const QStringList left = QDir(folder()).entryList(QStringList{r.name + u'*'}, QDir::Files);
        if (row.holdsBytes)
            EXPECT_EQ(left, (QStringList{r.name + QStringLiteral(".bin"), r.name + QStringLiteral(".bin.part")}));
        else
            EXPECT_EQ(left, QStringList{r.name + QStringLiteral(".bin")});
    }
}

TEST_F(DownloadTransferTest, AFullDiskFailsTheTask)
{
    const Resource r = resource(QStringLiteral("full"), 300'000);
    holdAfterFirstBytes(r.name);
    const QString id = add(r);
    ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::receivedNow(*m_engine, id) > 0; }));
    // The disk fills up under the task's partial file: its descriptor is the full device's now.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int replaced = 0;
    for (const qint64 index : m_engine->activeSegments(id)) {
        if (const auto writer = DownloadEngineProbe::partWriter(*m_engine, DownloadCommon::segmentKey(id, index)))
            replaced += ::dup2(full, writer->fd()) >= 0 ? 1 : 0;
    }
    ::close(full);
    ASSERT_GT(replaced, 0);
    release(r.name);
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(failureRecords().back().value("cat", ""), "disk");
}

// The transfer threads ask the limit before they write, and the engine's thread holds every
// request back once the bucket is in debt: an answer held after its first bytes is still under
// way when the limit takes hold, however late the engine's thread gets to those bytes (on a
// loaded machine the network threads had fetched the whole file before it did, and no request
// was left to hold back).
TEST_F(DownloadTransferTest, TheSpeedLimitSuspendsEveryRequestUntilTheBucketRefills)
{
    const Resource r = resource(QStringLiteral("limited"), 3 * 1'048'576);
    holdAfterFirstBytes(r.name);
    m_engine->setSpeedLimitBytesPerSec(1'048'576);
    const QString id = add(r);
    ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::rateSuspended(*m_engine) > 0; }));
    EXPECT_EQ(DownloadEngineProbe::rateSuspended(*m_engine), DownloadEngineProbe::requests(*m_engine));
    EXPECT_EQ(status(id), Status::running);
    release(r.name);
    for (int i = 0; i < 40 && status(id) != Status::completed; ++i) {
        advance(0.5);
        waitUntil([&] { return status(id) == Status::completed || DownloadEngineProbe::rateSuspended(*m_engine) > 0; }, 2000);
    }
    EXPECT_EQ(status(id), Status::completed);
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("limited.bin"))), r.sha1);
}

// The session's own side of a request the speed limit holds back, with a delegate of the test's
// that takes every 206 answer into a file of its own.
class DownloadSessionHoldTest : public DownloadTransferTest {
protected:
    struct Seen {
        int responses = 0;
        qint64 written = 0;
        bool completed = false;
        std::exception_ptr error;
    };

    std::unique_ptr<czk::DownloadSession> session(Seen &seen, double idleTimeout = 60,
                                                  std::shared_ptr<platform::Clock> idleClock = nullptr)
    {
        czk::DownloadSession::Delegate delegate;
        delegate.response = [this, &seen](const QString &, const czk::DownloadSession::Response &response)
            -> std::optional<czk::DownloadSession::Acceptance> {
            ++seen.responses;
            if (response.status != 206)
                return std::nullopt;
            const int fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            return czk::DownloadSession::Acceptance{std::make_shared<czk::DownloadPartWriter>(fd), 0, -1};
        };
        delegate.data = [&seen](const QString &, qint64 written, std::optional<int>) { seen.written += written; };
        delegate.complete = [&seen](const QString &, std::exception_ptr error) {
            seen.completed = true;
            seen.error = error;
        };
        czk::DownloadSessionOptions options;
        options.idleTimeout = idleTimeout;
        options.idleClock = std::move(idleClock);
        return std::make_unique<czk::DownloadSession>(std::move(delegate), options);
    }

    // A ranged request for the whole resource (so that a 206 answers it).
    std::shared_ptr<czk::DownloadSession::Request> start(czk::DownloadSession &s, const Resource &r)
    {
        const DownloadInfo info = address(r);
        czk::URLRequest request = m_service->makeRequest(info.url, info.cdnCookies);
        request.setValue("bytes=0-" + QByteArray::number(r.size - 1), "Range");
        return s.start(r.name, request);
    }

    // A resource whose answers are held after their first 64 KiB until the test lets them go on.
    Resource heldResource(const QString &name)
    {
        const Resource r = resource(name, 1'048'576);
        holdAfterFirstBytes(r.name);
        return r;
    }

    QString m_file = path(QStringLiteral("held.bin"));
};

// Held back and let go again and again while its answer's head comes (as the limit does to every
// request under way each time the bytes run ahead of it), a request still gets its answer and
// writes every byte. A request paused before its head was read lost the head's end when let go,
// and its whole body went unwritten as more of the head: it ended in good order with nothing.
TEST_F(DownloadSessionHoldTest, ARequestHeldWhileItsAnswerComesGetsTheAnswerAndEveryByte)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Seen seen;
        const auto s = session(seen);
        const Resource r = resource(QStringLiteral("headheld%1").arg(round), 1'048'576);
        QFile::remove(m_file);
        const auto request = start(*s, r);
        while (seen.responses == 0 && !seen.completed) {
            request->suspend();
            QThread::usleep(50);
            request->resume();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitUntil([&] { return seen.completed; }));
        EXPECT_FALSE(seen.error);
        EXPECT_EQ(seen.responses, 1);
        ASSERT_EQ(seen.written, r.size);
        EXPECT_EQ(fileSHA1(m_file), r.sha1);
    }
}

// The idle time-out counts only the time a request is free to receive: held back for five times
// its idle time-out on the session's clock, a request goes on when let go; free and sent nothing
// for longer than it, a request ends as timed out.
TEST_F(DownloadSessionHoldTest, TheIdleTimeOutCountsOnlyTheTimeARequestIsFreeToReceive)
{
    const auto idleClock = std::make_shared<platform::ManualClock>();
    Seen seen;
    const auto s = session(seen, 1, idleClock);
    const Resource held = heldResource(QStringLiteral("idleheld"));
    const auto request = start(*s, held);
    ASSERT_TRUE(waitUntil([&] { return seen.written > 0; }));
    request->suspend();
    idleClock->advance(5);
    request->resume();
    release(held.name);
    ASSERT_TRUE(waitUntil([&] { return seen.completed; }));
    EXPECT_FALSE(seen.error);
    EXPECT_EQ(seen.written, held.size);

    Seen silent;
    const auto t = session(silent, 1, idleClock);
    const Resource stalled = heldResource(QStringLiteral("idlefree"));
    const auto free = start(*t, stalled);
    ASSERT_TRUE(waitUntil([&] { return silent.written > 0; }));
    idleClock->advance(2);
    ASSERT_TRUE(waitUntil([&] { return silent.completed; }));
    ASSERT_TRUE(silent.error);
    try {
        std::rethrow_exception(silent.error);
    } catch (const platform::NetworkError &e) {
        EXPECT_EQ(e.code(), platform::UrlErrorCode::timedOut);
    }
    EXPECT_LT(silent.written, stalled.size);
    release(stalled.name);
}

// A running task whose connections all bring nothing for two seconds awaits its server, and
// awaits it no more once bytes come again. The time the speed limit holds its requests back is
// not the server's silence: held for four seconds, the task awaits nothing, and the silence
// counts from the hold's end.
TEST_F(DownloadTransferTest, ATaskAwaitsItsServerOnlyWhileNothingComesThatTheLimitDidNotHold)
{
    const Resource r = resource(QStringLiteral("silent"), 3 * 1024 * 1024);
    holdAfterFirstBytes(r.name);
    // The first 64 KiB come at the limit's pace, four seconds of holds (the clock moves only to
    // end them), and the task awaits nothing meanwhile.
    m_engine->setSpeedLimitBytesPerSec(16384);
    const QDateTime started = m_engine->now();
    const QString id = add(r);
    const auto deadline = [&] { return DownloadEngineProbe::rateResumeDeadline(*m_engine); };
    while (DownloadEngineProbe::receivedNow(*m_engine, id) < 65536 || deadline()) {
        ASSERT_TRUE(waitUntil([&] { return deadline().has_value(); }))
            << DownloadEngineProbe::receivedNow(*m_engine, id) << " B in";
        EXPECT_FALSE(m_engine->isAwaitingServer(id)) << "held by the limit";
        advance(std::max(0.001, czk::TransferRateBucket::secondsBetween(m_engine->now(), *deadline())));
    }
    EXPECT_NEAR(DownloadCommon::secondsBetween(started, m_engine->now()), 4, 0.05);
    advance(1.5);
    EXPECT_FALSE(m_engine->isAwaitingServer(id)) << "1.5 s of silence since the hold ended";
    advance(1);
    EXPECT_TRUE(m_engine->isAwaitingServer(id)) << "2.5 s of silence";
    m_engine->setSpeedLimitBytesPerSec(0);
    release(r.name);
    ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::receivedNow(*m_engine, id) > 65536; }));
    EXPECT_FALSE(m_engine->isAwaitingServer(id)) << "bytes came again";
    ASSERT_TRUE(waitFor(id, Status::completed));
    EXPECT_FALSE(m_engine->isAwaitingServer(id));
}

// A task paused while the limit holds its requests back stays paused when the limit changes:
// the change lets go only the requests of running tasks.
TEST_F(DownloadTransferTest, APausedTaskStaysPausedWhenTheSpeedLimitChanges)
{
    const Resource r = resource(QStringLiteral("held"), 3 * 1'048'576);
    holdAfterFirstBytes(r.name);
    m_engine->setSpeedLimitBytesPerSec(1'048'576);
    const QString id = add(r);
    ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::rateSuspended(*m_engine) > 0; }));
    m_engine->pause(id);
    ASSERT_EQ(status(id), Status::paused);
    EXPECT_EQ(DownloadEngineProbe::rateSuspended(*m_engine), 0) << "the paused task's requests are let go";
    const qint64 received = m_engine->task(id)->receivedBytes;
    for (const qint64 limit : {2 * 1'048'576LL, 0LL}) {
        m_engine->setSpeedLimitBytesPerSec(limit);
        advance(0.5);
        QCoreApplication::processEvents();
        EXPECT_EQ(status(id), Status::paused) << limit;
        EXPECT_EQ(DownloadEngineProbe::requests(*m_engine), 0) << limit;
    }
    EXPECT_EQ(m_engine->task(id)->receivedBytes, received);
}

TEST_F(DownloadTransferTest, AMismatchedDigestFetchesTheFileOnceMoreThenFailsAndForgetsItsBytes)
{
    const Resource r = resource(QStringLiteral("digest"), 100'000);
    DownloadInfo info = address(r);
    info.expectedSHA1 = QString(40, u'a');
    const QString id = add(r, info);
    ASSERT_TRUE(waitUntil([&] { return sleptFor(2.0); }));
    EXPECT_EQ(status(id), Status::running);
    EXPECT_TRUE(m_engine->retryTrace(id).contains(QStringLiteral("integrity:refetch")));
    advance(2.0);
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(cdnLog(r.name).size(), 2u);
    const auto task = m_engine->task(id);
    EXPECT_EQ(czk::UserText::worded(task->errorMessage), QStringLiteral("下载文件完整性校验失败，请重试"));
    EXPECT_EQ(task->receivedBytes, 0);
    EXPECT_FALSE(task->segments);
    EXPECT_EQ(failureRecords().back().value("underlying", ""), "sha1 mismatch");
}

TEST_F(DownloadTransferTest, AFinishedFileTakesTheNextFreeNumberedName)
{
    const Resource r = resource(QStringLiteral("a"), 1000);
    QDir().mkpath(folder());
    for (const char *name : {"a.txt", "a(1).txt"}) {
        QFile existing(QDir(folder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep");
    }
    DownloadInfo info = address(r);
    info.fileName = QStringLiteral("a.txt");
    m_engine->addResolvedFile(answering(info), r.name, QStringLiteral("a.txt"), r.size, folder());
    ASSERT_TRUE(waitFor(r.name, Status::completed));
    const QString numbered = QDir(folder()).filePath(QStringLiteral("a(2).txt"));
    EXPECT_EQ(m_engine->task(r.name)->destinationPath, numbered);
    EXPECT_EQ(fileSHA1(numbered), r.sha1);
    QFile kept(QDir(folder()).filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

TEST_F(DownloadTransferTest, AddressesAreRefreshedAFifthOfTheirLifeBeforeExpiry)
{
    const QDateTime fetched = m_time->now();
    const auto refreshAfter = [&](std::optional<qint64> expiresIn, qint64 fetchedBefore = 0) {
        DownloadEngine::ActiveDownload active;
        active.fetchedAt = fetched.addSecs(-fetchedBefore);
        if (expiresIn)
            active.expiresAt = active.fetchedAt.addSecs(*expiresIn);
        return active.fetchedAt.msecsTo(*DownloadEngineProbe::addressRefresh(*m_engine).addressRefreshTime(active)) / 1000.0;
    };
    EXPECT_DOUBLE_EQ(refreshAfter(7200), 6900);
    EXPECT_DOUBLE_EQ(refreshAfter(600), 480);
    EXPECT_DOUBLE_EQ(refreshAfter(3), 2);
    EXPECT_DOUBLE_EQ(refreshAfter(-5), -6);
    EXPECT_DOUBLE_EQ(refreshAfter(std::nullopt, 600), 1500);

    // A transfer still running at that time fetches a fresh address and goes on.
    const Resource r = resource(QStringLiteral("refresh"), 150'000, 100'000);
    m_engine->addResolvedFile(addresses({address(r, 3), address(r, 3600)}), r.name, QStringLiteral("refresh.bin"), r.size,
                              folder());
    ASSERT_TRUE(waitUntil([&] { return sleptFor(2.0) && !cdnLog(r.name).empty(); }));
    advance(2.0);
    ASSERT_TRUE(waitUntil([&] { return m_engine->retryTrace(r.name).contains(QStringLiteral("url:proactive-refresh")); }));
    advance(0.01);
    ASSERT_TRUE(waitFor(r.name, Status::completed));
    EXPECT_EQ(*m_resolverCalls, 2);
    EXPECT_EQ(fileSHA1(QDir(folder()).filePath(QStringLiteral("refresh.bin"))), r.sha1);
}

TEST_F(DownloadTransferTest, AFaultRunEndsWithTheSourceFile)
{
    // An expired address, a refusal, a dropped connection, a shifted range and a short body:
    // retried, re-addressed and resumed (as after the network returns) until the file is whole.
    const Resource r = resource(QStringLiteral("faulty"), 600'000);
    const QString file = seedSegmented(
        r, QList<czk::DownloadSegment>{{0, 0, 199'999, 0}, {1, 200'000, 399'999, 0}, {2, 400'000, 599'999, 0}});
    faults(r.name, {QJsonObject{{"kind", "status"}, {"status", 403}},
                    QJsonObject{{"kind", "drop"}, {"after", 30'000}, {"from", 200'000}},
                    QJsonObject{{"kind", "badrange"}, {"from", 400'000}},
                    QJsonObject{{"kind", "short"}, {"from", 1}}});
    m_engine->addResolvedFile(addresses({address(r, -10), address(r, 3600)}), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    for (int i = 0; i < 40 && status(r.name) != Status::completed; ++i) {
        waitUntil([&] { return status(r.name) == Status::completed || status(r.name) == Status::failed; }, 300);
        if (status(r.name) == Status::failed) {
            m_engine->resume(r.name);
        } else {
            advance(5.0);
        }
    }
    ASSERT_EQ(status(r.name), Status::completed);
    EXPECT_EQ(fileSHA1(file), r.sha1);
}

TEST_F(DownloadTransferTest, RedirectsKeepTheRangeAndGetTheHeadersAgainUpToSixteen)
{
    const auto via = [](const QUrl &target, int hops) {
        QUrl url = target;
        for (int i = 0; i < hops; ++i) {
            url = QUrl(QStringLiteral("https://cdn.zarncdn.example/__test/redirect"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("to"), QString::fromLatin1(QUrl(target).toEncoded()));
            url.setQuery(query);
        }
        return url;
    };
    // Followed: two ranged segments through one redirect each.
    const Resource r = resource(QStringLiteral("moved"), 200'000);
    const QString file = seedSegmented(r, QList<czk::DownloadSegment>{{0, 0, 99'999, 0}, {1, 100'000, 199'999, 0}});
    DownloadInfo info = address(r);
    info.url = via(info.url, 1);
    m_engine->addResolvedFile(answering(info), r.name, {}, 0, folder());
    m_engine->resume(r.name);
    ASSERT_TRUE(waitFor(r.name, Status::completed));
    EXPECT_EQ(fileSHA1(file), r.sha1);
    QStringList ranges;
    for (const auto &entry : cdnLog(r.name))
        ranges << entry.range;
    EXPECT_THAT(ranges, ::testing::UnorderedElementsAre(QStringLiteral("bytes=0-99999"), QStringLiteral("bytes=100000-199999")));

    // Seventeen in a row: the too-many-redirects error.
    const Resource far = resource(QStringLiteral("far"), 4096);
    DownloadInfo chained = address(far);
    QUrl url = chained.url;
    for (int i = 0; i < 17; ++i)
        url = via(url, 1);
    chained.url = url;
    const QString id = add(far, chained);
    ASSERT_TRUE(waitFor(id, Status::failed));
    EXPECT_EQ(failureRecords().back().value("code", 0), -1007);
    EXPECT_TRUE(cdnLog(far.name).empty());
}

// One fault on the last of four connections, passing (once) or lasting, and how the download
// ends: a passing one with the whole file and no action of the user, the other three blocks
// fetched once; a lasting one with the program's own text.
TEST_F(DownloadTransferTest, AFaultOnOneOfFourConnectionsEndsInTheFileOrInTheProgramsText)
{
    struct Row {
        const char *name;
        QJsonObject fault;
        // Requests whose range holds this byte take the fault: the last block's, and after a
        // reset the block that holds it however the engine plans again (from the speed it saw).
        qint64 from = 6'291'456;
        int times = 1;
        // A lasting fault's text; none for a fault that passes.
        const char *failure = nullptr;
        // The first back-off, when the row decides it.
        double firstWait = 0;
        bool othersGoOn = true;
    };
    const auto status = [](int code, QJsonObject headers = {}) {
        return QJsonObject{{"kind", "status"}, {"status", code}, {"body", "busy"}, {"headers", headers}};
    };
    const Row rows[] = {
        {"reset", QJsonObject{{"kind", "drop"}, {"after", 100'000}}},
        {"cut", QJsonObject{{"kind", "cut"}, {"after", 100'000}}},
        {"earlyclose", QJsonObject{{"kind", "longlength"}}},
        {"shortbody", QJsonObject{{"kind", "short"}}},
        {"stall", QJsonObject{{"kind", "stall"}, {"after", 100'000}}},
        {"s500", status(500), 6'291'456, 1, nullptr, 2.0},
        {"s503", status(503), 6'291'456, 1, nullptr, 2.0},
        {"s503after", status(503, {{"Retry-After", "7"}}), 6'291'456, 1, nullptr, 7.0},
        {"s429after", status(429, {{"Retry-After", "5"}}), 6'291'456, 1, nullptr, 5.0},
        {"s416", status(416), 6'291'456, 1, nullptr, 2.0},
        {"badrange", QJsonObject{{"kind", "badrange"}}, 6'291'456, 1, nullptr, 0, false},
        {"resetalways", QJsonObject{{"kind", "drop"}, {"after", 0}}, 6'291'456, 20, "网络连接中断，请重试"},
        {"stallalways", QJsonObject{{"kind", "stall"}, {"after", 0}}, 6'291'456, 20, "网络连接超时，请稍后重试"},
        {"s503always", status(503), 6'291'456, 20, "下载被服务器拒绝（HTTP 503），请刷新重试"},
        {"s503afteralways", status(503, {{"Retry-After", "9"}}), 6'291'456, 20, "下载被服务器拒绝（HTTP 503），请刷新重试", 9.0},
        // The segment's own tries, then the plan's resets, which fetch the other blocks again.
        {"s416always", status(416), 6'291'456, 40, "下载断点反复失效，请重试", 2.0, false},
        // A body changed on its way: the finished file's digest differs, and it is fetched again.
        {"changed", QJsonObject{{"kind", "changed"}}, 6'291'456, 1, nullptr, 2.0, false},
        {"changedalways", QJsonObject{{"kind", "changed"}}, 6'291'456, 40, "下载文件完整性校验失败，请重试", 2.0, false},
        // Every range answered wrongly: the file comes as one stream, which asks for no range.
        {"badrangealways", QJsonObject{{"kind", "badrange"}}, 0, 40, nullptr, 0, false},
    };
    DownloadEngineProbe::transfers(*m_engine).setSessionOptions({60, 1, 16, {}, {}, {}});
    constexpr qint64 kSize = 8'388'608;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Resource r = resource(QString::fromLatin1(row.name), kSize);
        QJsonObject fault = row.fault;
        fault.insert("reaching", row.from);
        fault.insert("times", row.times);
        faults(r.name, {fault});
        DownloadInfo info = address(r);
        info.url = QUrl(info.url.toString() + QStringLiteral("?c=4"));
        m_time->clearSleepLog();
        const QString id = add(r, info);
        // Each back-off (the engine's retry waits, 2 s to the Retry-After cap) is run through
        // as it comes, until the task leaves running. No count of rounds ends it: a fault lasts
        // for its `times` requests, after which an engine that retried without end would take
        // the file whole (and fail the row).
        std::vector<double> waits;
        size_t seen = 0;
        const auto nextWait = [&]() -> std::optional<double> {
            const auto log = m_time->sleepLog();
            for (; seen < log.size(); ++seen) {
                if (log[seen] >= 1.5 && log[seen] <= 130)
                    return log[seen++];
            }
            return std::nullopt;
        };
        std::optional<double> wait;
        while (true) {
            ASSERT_TRUE(waitUntil([&] { return this->status(id) != Status::running || (wait = nextWait()); }, 20'000))
                << "still running with no back-off taken";
            if (this->status(id) != Status::running)
                break;
            waits.push_back(*wait);
            advance(*wait);
            wait.reset();
        }
        const auto task = *m_engine->task(id);
        if (row.failure) {
            EXPECT_EQ(task.status, Status::failed);
            EXPECT_EQ(czk::UserText::worded(task.errorMessage), QString::fromUtf8(row.failure));
        } else {
            ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(fileSHA1(QDir(folder()).filePath(info.fileName)), r.sha1);
        }
        if (row.firstWait > 0) {
            ASSERT_FALSE(waits.empty());
            EXPECT_EQ(waits.front(), row.firstWait);
        }
        if (row.othersGoOn) {
            // Asked for from their first byte once each (a free connection may take over part
            // of one, from inside it).
            int others = 0;
            for (const auto &entry : cdnLog(r.name)) {
                const qint64 first = entry.range.mid(6).section(u'-', 0, 0).toLongLong();
                if (entry.range.startsWith(QStringLiteral("bytes=")) && first < row.from && first % (kSize / 4) == 0)
                    ++others;
            }
            EXPECT_EQ(others, 3) << "the other blocks were fetched once";
        }
        std::cerr << "fault " << row.name << ": " << (task.status == Status::completed ? "completed" : "failed") << ", "
                  << cdnLog(r.name).size() << " requests, back-offs";
        for (double w : waits)
            std::cerr << ' ' << w;
        std::cerr << '\n';
    }
}

} // namespace
} // namespace enginetest
