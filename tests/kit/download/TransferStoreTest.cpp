// The download task store on real SQLite files in a temporary folder.
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "platform/async/RunSync.h"
#include "platform/log/Logger.h"
#include "tests/kit/transfer/TaskStoreProbe.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

using czk::DownloadTaskState;
using czk::TransferStore;
using Status = czk::DownloadTaskState::Status;

namespace {

const QDateTime kAdded = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

DownloadTaskState task(const QString &id, Status status = Status::paused, qint64 addedOffset = 0)
{
    DownloadTaskState t;
    t.id = id;
    t.fileName = id + QStringLiteral(".bin");
    t.totalBytes = 1000;
    t.status = status;
    t.destinationPath = QStringLiteral("/downloads/") + t.fileName;
    t.addedAt = kAdded.addSecs(addedOffset);
    return t;
}

QStringList ids(const QList<DownloadTaskState> &tasks)
{
    QStringList result;
    for (const auto &t : tasks)
        result << t.id;
    return result;
}

// The download store's tables, and its records as rows.
class Probe : public quorvel::test::TaskStoreProbe {
public:
    explicit Probe(const QString &path) : TaskStoreProbe(path, "download") {}
    using TaskStoreProbe::putRow;
    void putRow(const DownloadTaskState &t) { putRow(t.id, t.toJson().dump()); }
};

class TransferStoreTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString database() const { return path(QStringLiteral("downloads.sqlite3")); }
    void writeLegacy(const QList<DownloadTaskState> &tasks)
    {
        nlohmann::json list = nlohmann::json::array();
        for (const auto &t : tasks)
            list.push_back(t.toJson());
        QFile file(path(QStringLiteral("downloads.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(list.dump()));
    }
    void save(TransferStore &store, const QList<DownloadTaskState> &tasks) { platform::runSync(store.saveAndWait(tasks)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TransferStoreTest, ANewDirectoryGivesEmptyListsAndASetUpDatabase)
{
    TransferStore store(path(QStringLiteral("users/42")));
    const auto loaded = store.load();
    EXPECT_TRUE(loaded.tasks.isEmpty());
    EXPECT_TRUE(loaded.interruptedFolderPreparations.isEmpty());
    Probe probe(store.databasePath());
    EXPECT_EQ(probe.order(), QStringLiteral("[]"));
    EXPECT_TRUE(probe.rowIds().isEmpty());
    EXPECT_EQ(probe.column("PRAGMA journal_mode"), QStringList{"wal"});
}

TEST_F(TransferStoreTest, TheLegacyListIsMigratedOnceAndItsFilesDeleted)
{
    DownloadTaskState placeholder = task(DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g"), Status::preparing);
    placeholder.groupId = QStringLiteral("g");
    const QList<DownloadTaskState> legacy{task("a", Status::running), placeholder, task("c", Status::completed),
                                          task("d", Status::waiting), task("e", Status::failed)};
    writeLegacy(legacy);
    for (const char *sibling : {"downloads.json.sb-1", "downloads.json.sb-xyz"}) {
        QFile file(path(QString::fromLatin1(sibling)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile other(path(QStringLiteral("uploads.json.sb-1")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    TransferStore store(m_dir.path());
    const auto loaded = store.load();
    EXPECT_EQ(ids(loaded.tasks), ids(legacy));
    std::vector<Status> statuses;
    for (const auto &t : loaded.tasks)
        statuses.push_back(t.status);
    EXPECT_EQ(statuses, (std::vector<Status>{Status::paused, Status::failed, Status::completed, Status::paused, Status::failed}));
    EXPECT_EQ(czk::UserText::worded(loaded.tasks[1].errorMessage), QStringLiteral("文件列表计算中断"));
    ASSERT_EQ(loaded.interruptedFolderPreparations.size(), 1);
    EXPECT_EQ(loaded.interruptedFolderPreparations[0], loaded.tasks[1]);

    // The database holds the list as the file had it; the fixes come with the next save.
    EXPECT_EQ(TransferStore(m_dir.path()).loadTasks(), loaded.tasks);
    Probe probe(database());
    EXPECT_EQ(probe.order(), QString::fromUtf8(R"(["a","__folder_download__g","c","d","e"])"));
    EXPECT_EQ(DownloadTaskState::decode(nlohmann::json::parse(probe.column("SELECT payload FROM download_tasks WHERE id = 'a'")[0].toStdString())).status,
              Status::running);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              (QStringList{"downloads.sqlite3", "downloads.sqlite3-shm", "downloads.sqlite3-wal", "uploads.json.sb-1"}));
}

TEST_F(TransferStoreTest, RowsOutsideTheOrderFollowNewestFirstAndBadRowsAreSkipped)
{
    {
        Probe probe(database());
        for (const auto &t : {task("a"), task("b", Status::paused, 10), task("c"), task("d", Status::paused, 20)})
            probe.putRow(t);
        probe.putRow(QStringLiteral("x"), R"({"id":"x","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"hashing","destinationPath":"/","addedAt":0})");
        probe.putRow(QStringLiteral("y"), "");
        probe.setOrder(R"(["c","missing","a","c","x"])");
    }
    TransferStore store(m_dir.path());
    EXPECT_EQ(ids(store.loadTasks()), (QStringList{"c", "a", "d", "b"}));
}

TEST_F(TransferStoreTest, ADatabaseWithoutOrderIsRewrittenFromTheLegacyList)
{
    {
        Probe probe(database());
        probe.putRow(task("stale"));
    }
    writeLegacy({task("a")});
    TransferStore store(m_dir.path());
    EXPECT_EQ(ids(store.loadTasks()), QStringList{"a"});
    EXPECT_EQ(Probe(database()).rowIds(), QStringList{"a"});
}

TEST_F(TransferStoreTest, AKilledProcessLeavesAWholeList)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again: the folder is handed down in the environment.
    QString folder = qEnvironmentVariable("QUORVEL_STORE_KILL_FOLDER");
    if (folder.isEmpty()) {
        folder = path(QStringLiteral("killed"));
        qputenv("QUORVEL_STORE_KILL_FOLDER", folder.toUtf8());
    }
    const auto list = [](qint64 received) {
        QList<DownloadTaskState> tasks;
        for (int i = 0; i < 200; ++i) {
            tasks << task(QStringLiteral("t%1").arg(i));
            tasks.last().receivedBytes = received;
        }
        return tasks;
    };
    EXPECT_EXIT(
        {
            TransferStore store(folder);
            store.load();
            platform::runSync(store.saveAndWait(list(1)));
            for (qint64 round = 2; round < 50; ++round)
                store.scheduleSave(list(round));
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    qunsetenv("QUORVEL_STORE_KILL_FOLDER");

    const auto stored = TransferStore(folder).loadTasks();
    ASSERT_EQ(stored.size(), 200);
    for (const auto &t : stored)
        EXPECT_EQ(t.receivedBytes, stored[0].receivedBytes);
    EXPECT_GE(stored[0].receivedBytes, 1);
}

TEST_F(TransferStoreTest, UnsyncedBytesCountOnTheirBootOnlyAndASyncCoversThemUnlessTheFileWasCut)
{
    // A partial file with two segments' bytes written, which only the page cache may hold.
    const QString partial = path(QStringLiteral("cut.bin.part"));
    const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, QByteArray(2000, 'x').constData(), 2000, 0), 2000);
    auto writer = std::make_shared<czk::DownloadPartWriter>(fd);

    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
        int finished = 0;
    };
    auto gate = std::make_shared<Gate>();
    const auto setOpen = [gate](bool open) {
        std::lock_guard guard(gate->lock);
        gate->open = open;
        gate->changed.notify_all();
    };
    const auto release = qScopeGuard([&] { setOpen(true); });
    auto syncs = std::make_shared<czk::PartFileSyncs>([gate](int file) {
        std::unique_lock guard(gate->lock);
        gate->changed.wait(guard, [&] { return gate->open; });
        ++gate->finished;
        return ::fdatasync(file);
    });
    const auto finished = [gate] {
        std::lock_guard guard(gate->lock);
        return gate->finished;
    };

    DownloadTaskState t = task(QStringLiteral("cut"));
    t.destinationPath = path(QStringLiteral("cut.bin"));
    t.receivedBytes = 1000;
    t.segments = QList<czk::DownloadSegment>{{0, 0, 999, 600}, {1, 1000, 1999, 400}};
    const QString folder = path(QStringLiteral("store"));
    TransferStore store(folder, QStringLiteral("boot-a"));
    const auto loaded = [&](const QString &boot) { return TransferStore(folder, boot).load(); };
    const auto counts = [](const DownloadTaskState &s) {
        QList<qint64> list{s.receivedBytes};
        for (const auto &segment : s.segments.value_or(QList<czk::DownloadSegment>()))
            list << segment.received;
        return list;
    };

    // Written while the sync waits: this boot keeps the counts, another has nothing synced.
    syncs->note(t.id, writer);
    store.scheduleSave({t}, syncs);
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-a")).tasks.value(0)), (QList<qint64>{1000, 600, 400}));
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-b")).tasks.value(0)), (QList<qint64>{0, 0, 0}));
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-b")).syncedCounts.value(0)), (QList<qint64>{0, 0, 0}));

    // Cut before that sync got through: it covers none of the counts it was asked for. (A
    // sync of the caller's waits for the one under way to take its counts.)
    syncs->reset(t.id);
    setOpen(true);
    for (int polls = 0; finished() < 1 && polls < 100'000; ++polls)
        QThread::msleep(1);
    ASSERT_EQ(finished(), 1);
    syncs->syncNow({}, {});
    setOpen(false);
    syncs->note(t.id, writer);
    store.scheduleSave({t}, syncs);
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-b")).tasks.value(0)), (QList<qint64>{0, 0, 0}));

    // Once the sync of this save is through, every boot reads the counts.
    setOpen(true);
    QList<qint64> afterCrash;
    for (int polls = 0; afterCrash != QList<qint64>{1000, 600, 400} && polls < 100'000; ++polls) {
        QThread::msleep(1);
        afterCrash = counts(loaded(QStringLiteral("boot-b")).tasks.value(0));
    }
    EXPECT_EQ(afterCrash, (QList<qint64>{1000, 600, 400}));

    // More bytes, saved as a program that ends saves: synced before the record, for any boot.
    t.receivedBytes = 1500;
    t.segments = QList<czk::DownloadSegment>{{0, 0, 999, 800}, {1, 1000, 1999, 700}};
    syncs->note(t.id, writer);
    platform::runSync(store.saveAndWait({t}, syncs));
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-b")).tasks.value(0)), (QList<qint64>{1500, 800, 700}));
    EXPECT_EQ(counts(loaded(QStringLiteral("boot-b")).syncedCounts.value(0)), (QList<qint64>{1500, 800, 700}));
}

TEST_F(TransferStoreTest, BytesWhoseSyncFailedNeverCountAsOnTheDisk)
{
    const QString partial = path(QStringLiteral("failing.bin.part"));
    const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, QByteArray(500, 'x').constData(), 500, 0), 500);
    auto syncs = std::make_shared<czk::PartFileSyncs>([](int) {
        errno = EIO;
        return -1;
    });
    DownloadTaskState t = task(QStringLiteral("failing"));
    t.destinationPath = path(QStringLiteral("failing.bin"));
    t.receivedBytes = 500;
    t.segments = QList<czk::DownloadSegment>{{0, 0, 999, 500}};
    const QString folder = path(QStringLiteral("store"));
    TransferStore store(folder, QStringLiteral("boot-a"));
    syncs->note(t.id, std::make_shared<czk::DownloadPartWriter>(fd));
    platform::runSync(store.saveAndWait({t}, syncs));
    EXPECT_EQ(TransferStore(folder, QStringLiteral("boot-a")).loadTasks().value(0).receivedBytes, 500);
    EXPECT_EQ(TransferStore(folder, QStringLiteral("boot-b")).loadTasks().value(0).receivedBytes, 0);
}
