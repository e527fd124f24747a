// The upload task store on real SQLite files in a temporary folder.
#include "CoreZarnKit/upload/UploadStore.h"
#include "platform/async/RunSync.h"
#include "platform/log/Logger.h"
#include "tests/kit/transfer/TaskStoreProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::UploadStore;
using czk::UploadTaskState;
using Status = czk::UploadTaskState::Status;

namespace {

const QDateTime kAdded = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// The default status is paused because loading leaves it alone, so such a task reads back equal to
// the one stored. addedOffset is in seconds and may be a fraction, for tests that need tasks a
// microsecond apart.
UploadTaskState task(const QString &id, Status status = Status::paused, double addedOffset = 0)
{
    UploadTaskState t;
    t.id = id;
    t.fileName = id + QStringLiteral(".bin");
    t.sourcePath = QStringLiteral("/home/u/") + t.fileName;
    t.sourceBookmark = t.sourcePath.toUtf8();
    t.targetDirectoryId = QStringLiteral("42");
    t.totalBytes = 1000;
    t.status = status;
    t.addedAt = czk::ReferenceDate(kAdded).addingSeconds(addedOffset);
    return t;
}

// A task of group "g". An empty target stands for a member whose directory has not been assigned,
// which matters when an interrupted task is settled.
UploadTaskState member(const QString &id, Status status, const QString &target)
{
    UploadTaskState t = task(id, status);
    t.groupId = QStringLiteral("g");
    t.targetDirectoryId = target;
    return t;
}

QStringList ids(const QList<UploadTaskState> &tasks)
{
    QStringList result;
    for (const auto &t : tasks)
        result << t.id;
    return result;
}

class Probe : public quorvel::test::TaskStoreProbe {
public:
    // The base constructor gets the fixed name "upload"; each test supplies only the database
    // path.
    explicit Probe(const QString &path) : TaskStoreProbe(path, "upload") {}
    using TaskStoreProbe::putRow;
    void putRow(const UploadTaskState &t) { putRow(t.id, t.toJson().dump()); }
};

class UploadStoreTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString database() const { return path(QStringLiteral("uploads.sqlite3")); }
    void save(UploadStore &store, const QList<UploadTaskState> &tasks) { platform::runSync(store.saveAndWait(tasks)); }

    QTemporaryDir m_dir;
};

TEST_F(UploadStoreTest, ANewDirectoryGivesAnEmptyListAndASetUpDatabase)
{
    UploadStore store(path(QStringLiteral("Transfers/anonymous")));
    EXPECT_TRUE(store.load().isEmpty());
    Probe probe(store.databasePath());
    // An empty list still stores an order, "[]". That stored order is what sets this database
    // apart from one that was never set up.
    EXPECT_EQ(probe.order(), QStringLiteral("[]"));
    EXPECT_TRUE(probe.rowIds().isEmpty());
    EXPECT_EQ(probe.column("PRAGMA journal_mode"), QStringList{"wal"});
}

TEST_F(UploadStoreTest, InterruptedTasksAreSettledAtLoadAndTheLegacyListMigrated)
{
    // One task for each status, plus the cases where group and target decide: "m" is a running
    // group member without a target, "kept" is a paused member with one, and "single" is a paused
    // task outside any group.
    const QList<UploadTaskState> legacy{task("w", Status::waiting), task("h", Status::hashing),
                                        task("r", Status::running), task("p", Status::preparing),
                                        member("m", Status::running, QString()), task("single", Status::paused),
                                        member("kept", Status::paused, QStringLiteral("9")),
                                        task("c", Status::completed), task("f", Status::failed)};
    nlohmann::json list = nlohmann::json::array();
    for (auto t : legacy) {
        // The target is cleared only here, to show that an ungrouped task without a target stays
        // paused and is not failed like "m".
        if (t.id == QStringLiteral("single"))
            t.targetDirectoryId.clear();
        list.push_back(t.toJson());
    }
    // Both file names get the same content, and both files must be gone after the load.
    for (const QString &name : {QStringLiteral("uploads.json"), QStringLiteral("uploads.json.sb-1a2b")}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(list.dump()));
    }

    UploadStore store(m_dir.path());
    const auto loaded = store.load();
    // The order is asserted first because the loop below pairs tasks with expectations by
    // position.
    ASSERT_EQ(ids(loaded), ids(legacy));
    const czk::UserText interrupted(QStringLiteral("目录结构创建中断"));
    // Waiting, hashing and running become paused. Preparing, and the running member without a
    // target, become failed with the interruption message. Tasks already paused, completed or
    // failed keep their status and gain no message.
    const std::vector<std::pair<Status, std::optional<czk::UserText>>> expected{
        {Status::paused, {}}, {Status::paused, {}}, {Status::paused, {}}, {Status::failed, interrupted},
        {Status::failed, interrupted}, {Status::paused, {}}, {Status::paused, {}}, {Status::completed, {}},
        {Status::failed, {}}};
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].status, expected[size_t(i)].first) << loaded[i].id.toStdString();
        EXPECT_EQ(loaded[i].errorMessage, expected[size_t(i)].second) << loaded[i].id.toStdString();
    }
    // The database holds the list as the file had it; the settled statuses come with a save.
    Probe probe(database());
    EXPECT_EQ(UploadTaskState::decode(nlohmann::json::parse(probe.payload("r").toStdString())).status, Status::running);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("uploads.json"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("uploads.json.sb-1a2b"))));
}

TEST_F(UploadStoreTest, ALegacyListWrittenByAnEarlierVersionIsReadAsItStands)
{
    // Written as the earlier version wrote it: reference-date seconds, a Base64 bookmark, a
    // resume state without a file size, optional keys as null or missing, an unknown key.
    const QByteArray legacy = R"([
      {"id":"A","fileName":"a.bin","sourceBookmark":"L2hvbWUvdS9hLmJpbg==","sourcePath":"/home/u/a.bin",
       "targetDirectoryId":"42","totalBytes":41943040,"sentBytes":16777216,"status":"running",
       "addedAt":721692800.000002,"pickCode":"pc1","groupId":null,"extra":true,
       "resume":{"uploadId":"U1","bucket":"bk","object":"o/a","callback":"cb","callbackVar":"cv",
                 "partSize":16777216,"parts":[{"partNumber":1,"etag":"\"E1\""}]}},
      {"id":"B","fileName":"b.bin","sourceBookmark":"","sourcePath":"/home/u/b.bin",
       "targetDirectoryId":"42","totalBytes":5,"sentBytes":0,"status":"waiting","addedAt":721692800.000001}
    ])";
    QFile file(path(QStringLiteral("uploads.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(legacy);
    // Closing flushes the text to disk before the store reads it; the file object itself lives
    // until the end of the test.
    file.close();

    const auto loaded = UploadStore(m_dir.path()).load();
    ASSERT_EQ(ids(loaded), (QStringList{"A", "B"}));
    const UploadTaskState &a = loaded[0];
    // Stored as running, so this also passes through the settling done at load.
    EXPECT_EQ(a.status, Status::paused);
    EXPECT_EQ(a.sourceBookmark, QByteArray("/home/u/a.bin"));
    // One finished part of 16777216 bytes, which agrees with the single entry in the resume
    // state's parts.
    EXPECT_EQ(a.sentBytes, 16'777'216);
    EXPECT_EQ(a.pickCode, QStringLiteral("pc1"));
    EXPECT_FALSE(a.groupId);
    ASSERT_TRUE(a.resume);
    // -1 stands for a size the record does not give, so it cannot be mistaken for an empty file.
    EXPECT_EQ(a.resume->fileSize, -1);
    ASSERT_EQ(a.resume->parts.size(), 1);
    EXPECT_EQ(a.resume->parts[0].etag, QStringLiteral("\"E1\""));
    EXPECT_TRUE(loaded[1].sourceBookmark.isEmpty());
    // Doubles near 721692800 are about 0.00000012 apart, so a difference of one microsecond
    // survives as long as the value is not rounded on the way.
    EXPECT_GT(a.addedAt, loaded[1].addedAt) << "a microsecond apart, in their order";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("uploads.json"))));
    // What the database now holds reads back the same, also after the file is gone.
    auto again = UploadStore(m_dir.path()).load();
    EXPECT_EQ(again, loaded);
}

TEST_F(UploadStoreTest, RowsOutsideTheOrderFollowNewestFirstAndBadRowsAreSkipped)
{
    {
        Probe probe(database());
        for (const auto &t : {task("a"), task("b", Status::paused, 10), task("c"), task("d", Status::paused, 20)})
            probe.putRow(t);
        // Three kinds of bad row: valid JSON with an unknown status, an empty payload, and text
        // that is not JSON.
        auto unknown = task("x").toJson();
        unknown["status"] = "uploading";
        probe.putRow(QStringLiteral("x"), unknown.dump());
        probe.putRow(QStringLiteral("y"), "");
        probe.putRow(QStringLiteral("z"), "{not json");
        // The order names a row that does not exist, repeats "c" and includes the undecodable "x".
        // What remains is c, a; then the unlisted rows follow by added time, d at 20 seconds
        // before b at 10.
        probe.setOrder(R"(["c","missing","a","c","x"])");
    }
    // The capture has to exist before the load, or messages logged during it would be missed.
    platform::LogCapture log;
    UploadStore store(m_dir.path());
    EXPECT_EQ(ids(store.load()), (QStringList{"c", "a", "d", "b"}));
    EXPECT_TRUE(log.messages(QStringLiteral("upload-store")).isEmpty()) << "bad rows are skipped silently";
}

TEST_F(UploadStoreTest, AFullRewriteKeepsRowsItDoesNotKnow)
{
    {
        // Only a row is written and no order, so the database counts as not set up although it
        // holds a task.
        Probe probe(database());
        probe.putRow(task("stale", Status::completed));
    }
    UploadStore store(m_dir.path());
    EXPECT_TRUE(store.load().isEmpty()) << "a database without order is not set up";
    // The first load returned nothing but must not have deleted the row.
    EXPECT_EQ(Probe(database()).rowIds(), QStringList{"stale"});
    // A second store now finds the database set up and lists the row as one outside the order.
    EXPECT_EQ(ids(UploadStore(m_dir.path()).load()), QStringList{"stale"});
}

TEST_F(UploadStoreTest, AListHandedToOneStoreIsWrittenBeforeAnotherStoreReads)
{
    UploadStore first(m_dir.path());
    first.load();
    QList<UploadTaskState> tasks;
    // Later tasks get later times, so a fallback to newest first would return t49 at the front.
    // Equality therefore shows that the given order was stored, not just the rows.
    for (int i = 0; i < 50; ++i)
        tasks << task(QStringLiteral("t%1").arg(i), Status::paused, i * 1e-6);
    first.scheduleSave(tasks);
    // Nothing waits for the scheduled save here; the second store's load has to see it regardless.
    const auto loaded = UploadStore(m_dir.path()).load();
    EXPECT_EQ(loaded, tasks) << "in order, microseconds kept";
}

} // namespace
