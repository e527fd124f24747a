// The rules every transfer task store shares through its core, for the download and the
// upload store alike, on real SQLite files in a temporary folder: diff writes, rolled-back
// commits, coalescing, and rows never loaded.
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/transfer/TaskStoreDatabase.h"
#include "CoreZarnKit/upload/UploadStore.h"
#include "platform/async/RunSync.h"
#include "platform/log/Logger.h"
#include "tests/kit/transfer/TaskStoreProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

const QDateTime kAdded = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

struct DownloadKind {
    using Store = czk::TransferStore;
    using Record = czk::DownloadTaskState;
    static constexpr const char *kPrefix = "download";
    static inline const QString kDatabase = QStringLiteral("downloads.sqlite3");
    static inline const QString kSaveFailed = QStringLiteral("保存下载状态失败：");
    static inline const QString kReadFailed = QStringLiteral("读取下载状态失败：");
    static Record record(const QString &id)
    {
        Record t;
        t.id = id;
        t.fileName = id + QStringLiteral(".bin");
        t.totalBytes = 1000;
        t.status = Record::Status::paused;
        t.destinationPath = QStringLiteral("/downloads/") + t.fileName;
        t.addedAt = kAdded;
        return t;
    }
    static qint64 &done(Record &t) { return t.receivedBytes; }
    static QList<Record> load(Store &store) { return store.loadTasks(); }
};

struct UploadKind {
    using Store = czk::UploadStore;
    using Record = czk::UploadTaskState;
    static constexpr const char *kPrefix = "upload";
    static inline const QString kDatabase = QStringLiteral("uploads.sqlite3");
    static inline const QString kSaveFailed = QStringLiteral("保存上传状态失败：");
    static inline const QString kReadFailed = QStringLiteral("读取上传状态失败：");
    static Record record(const QString &id)
    {
        Record t;
        t.id = id;
        t.fileName = id + QStringLiteral(".bin");
        t.sourcePath = QStringLiteral("/home/u/") + t.fileName;
        t.targetDirectoryId = QStringLiteral("42");
        t.totalBytes = 1000;
        t.status = Record::Status::paused;
        t.addedAt = kAdded;
        return t;
    }
    static qint64 &done(Record &t) { return t.sentBytes; }
    static QList<Record> load(Store &store) { return store.load(); }
};

template<typename Kind>
class TaskListStoreTest : public ::testing::Test {
protected:
    using Store = typename Kind::Store;
    using Record = typename Kind::Record;

    QString database() const { return QDir(m_dir.path()).filePath(Kind::kDatabase); }
    void putRow(TaskStoreProbe &probe, const Record &t) { probe.putRow(t.id, t.toJson().dump()); }
    static Record record(const char *id) { return Kind::record(QString::fromLatin1(id)); }
    void save(Store &store, const QList<Record> &tasks) { platform::runSync(store.saveAndWait(tasks)); }
    QList<Record> reloaded() const
    {
        Store store(m_dir.path());
        return Kind::load(store);
    }
    static QStringList ids(const QList<Record> &tasks)
    {
        QStringList result;
        for (const auto &t : tasks)
            result << t.id;
        return result;
    }

    QTemporaryDir m_dir;
};

using Kinds = ::testing::Types<DownloadKind, UploadKind>;
TYPED_TEST_SUITE(TaskListStoreTest, Kinds);

TYPED_TEST(TaskListStoreTest, SavesWriteOnlyWhatChanged)
{
    typename TypeParam::Store store(this->m_dir.path());
    TypeParam::load(store);
    auto tasks = QList<typename TypeParam::Record>{this->record("a"), this->record("b"), this->record("c")};
    this->save(store, tasks);
    TaskStoreProbe probe(this->database(), TypeParam::kPrefix);

    probe.countWrites();
    TypeParam::done(tasks[1]) = 500;
    this->save(store, tasks);
    EXPECT_EQ(probe.writes("task"), 1);
    EXPECT_EQ(probe.writes("meta"), 0);

    probe.countWrites();
    std::swap(tasks[0], tasks[2]);
    this->save(store, tasks);
    EXPECT_EQ(probe.writes("task"), 0);
    EXPECT_EQ(probe.writes("meta"), 1);
    EXPECT_EQ(probe.order(), QStringLiteral(R"(["c","b","a"])"));

    probe.countWrites();
    tasks.removeAt(1);
    this->save(store, tasks);
    EXPECT_EQ(probe.rowIds(), (QStringList{"a", "c"}));
    EXPECT_EQ(probe.writes("task"), 0);
    EXPECT_EQ(probe.writes("meta"), 1);
}

// The store keeps its connection between saves; a database removed behind it (the folder
// emptied while the program runs) is made anew at the path by the next save, not written into
// the removed file.
TYPED_TEST(TaskListStoreTest, ASaveAfterTheDatabaseWasRemovedLandsInTheFileAtThePath)
{
    typename TypeParam::Store store(this->m_dir.path());
    TypeParam::load(store);
    auto tasks = QList<typename TypeParam::Record>{this->record("a")};
    this->save(store, tasks);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(this->database() + suffix);

    TypeParam::done(tasks[0]) = 700;
    this->save(store, tasks);
    const auto stored = this->reloaded();
    ASSERT_EQ(this->ids(stored), QStringList{"a"});
    EXPECT_EQ(TypeParam::done(const_cast<typename TypeParam::Record &>(stored[0])), 700);
}

TYPED_TEST(TaskListStoreTest, AFailedCommitChangesNothingAndTheNextSaveCatchesUp)
{
    typename TypeParam::Store store(this->m_dir.path());
    TypeParam::load(store);
    auto tasks = QList<typename TypeParam::Record>{this->record("a"), this->record("b")};
    this->save(store, tasks);
    TaskStoreProbe probe(this->database(), TypeParam::kPrefix);
    probe.exec("CREATE TRIGGER boom BEFORE INSERT ON " + probe.taskTable()
               + " WHEN NEW.id = 'bad' BEGIN SELECT RAISE(ABORT, 'boom'); END");

    platform::LogCapture log;
    TypeParam::done(tasks[0]) = 700;
    this->save(store, {tasks[0], this->record("bad"), tasks[1]});
    EXPECT_TRUE(log.contains(TypeParam::kSaveFailed + QStringLiteral("boom")));
    EXPECT_EQ(probe.order(), QStringLiteral(R"(["a","b"])"));
    auto before = this->reloaded();
    EXPECT_EQ(TypeParam::done(before[0]), 0);

    probe.exec("DROP TRIGGER boom");
    this->save(store, {tasks[0], this->record("bad"), tasks[1]});
    auto stored = this->reloaded();
    EXPECT_EQ(this->ids(stored), (QStringList{"a", "bad", "b"}));
    EXPECT_EQ(TypeParam::done(stored[0]), 700);
}

TYPED_TEST(TaskListStoreTest, SavesWaitingBehindAWriterCollapseIntoTheNewest)
{
    typename TypeParam::Store store(this->m_dir.path());
    TypeParam::load(store);
    TaskStoreProbe probe(this->database(), TypeParam::kPrefix);
    probe.countWrites();
    auto tasks = QList<typename TypeParam::Record>{this->record("a"), this->record("b"), this->record("c")};

    // Held by another connection, the database keeps the writer waiting in its transaction.
    probe.exec("BEGIN IMMEDIATE");
    for (int i = 0; i < 10; ++i) {
        tasks.move(0, 2);
        store.scheduleSave(tasks);
    }
    QTimer::singleShot(150, [&probe] { probe.exec("COMMIT"); });
    // Handed over while a pass is running: written once the pass is done, and last.
    tasks.move(0, 2);
    this->save(store, tasks);
    EXPECT_LE(probe.writes("meta"), 3);
    EXPECT_EQ(probe.order(), QStringLiteral(R"(["c","a","b"])"));
}

TYPED_TEST(TaskListStoreTest, ASaveHandedOverJustBeforeTheStoreGoesIsOnDiskOnceItHasGone)
{
    TaskStoreProbe probe(this->database(), TypeParam::kPrefix);
    std::thread committer;
    {
        typename TypeParam::Store store(this->m_dir.path());
        TypeParam::load(store);
        // Held by another connection, the database keeps the save waiting past the store's end;
        // the hold ends on a thread of its own, as the store's end blocks this one.
        probe.exec("BEGIN IMMEDIATE");
        store.scheduleSave({this->record("last")});
        committer = std::thread([&probe] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            probe.exec("COMMIT");
        });
    }
    // Read beside the store's queue: what its file holds as the store has gone.
    EXPECT_EQ(probe.rowIds(), QStringList{"last"}) << "the folder may go with the store";
    committer.join();
}

TYPED_TEST(TaskListStoreTest, RowsNeverLoadedSurviveWritesAfterAFailedLoad)
{
    {
        TaskStoreProbe probe(this->database(), TypeParam::kPrefix);
        this->putRow(probe, this->record("kept"));
        probe.setOrder("not json");
    }
    platform::LogCapture log;
    typename TypeParam::Store store(this->m_dir.path());
    EXPECT_TRUE(TypeParam::load(store).isEmpty());
    EXPECT_TRUE(log.contains(TypeParam::kReadFailed));

    // Unreadable still: the engine's save writes nothing at all.
    this->save(store, {this->record("new")});
    EXPECT_EQ(TaskStoreProbe(this->database(), TypeParam::kPrefix).rowIds(), QStringList{"kept"});

    // Readable again: the save adds its tasks and deletes none it never loaded.
    TaskStoreProbe(this->database(), TypeParam::kPrefix).setOrder(R"(["kept"])");
    this->save(store, {this->record("new")});
    EXPECT_EQ(TaskStoreProbe(this->database(), TypeParam::kPrefix).rowIds(), (QStringList{"kept", "new"}));
    EXPECT_EQ(this->ids(this->reloaded()), (QStringList{"new", "kept"}));

    this->save(store, {});
    EXPECT_EQ(TaskStoreProbe(this->database(), TypeParam::kPrefix).rowIds(), QStringList{"kept"})
        << "later saves go by the lists they wrote";
}

// A database that cannot be opened fails the call with SQLite's message and leaves no
// connection behind: SQLite's heap is where it was before the call.
TEST(TaskStoreDatabase, ADatabaseThatCannotBeOpenedLeavesNoConnectionOpen)
{
    QTemporaryDir dir;
    const auto &names = czk::TransferStore::kNames;
    // The first connection of the process sets up SQLite's own state, which stays.
    EXPECT_FALSE(czk::TaskStoreDatabase::read(dir.filePath(QStringLiteral("fresh.sqlite3")), names));
    QFile garbage(dir.filePath(QStringLiteral("garbage.sqlite3")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {garbage.fileName(), QStringLiteral("file is not a database")},
        {dir.filePath(QStringLiteral("missing/downloads.sqlite3")), QStringLiteral("unable to open database file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const sqlite3_int64 before = sqlite3_memory_used();
        try {
            czk::TaskStoreDatabase::read(c.path, names);
            ADD_FAILURE() << "read without a database";
        } catch (const czk::TaskStoreError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(sqlite3_memory_used(), before);
    }
}

} // namespace
} // namespace quorvel::test
