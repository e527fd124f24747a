// The upload engine's task list and the saves made from its snapshots: copies and snapshots
// keep the tasks they were taken with whatever the list does next, the store's writer writes a
// snapshot as it was taken, and a queue saved after every kind of change reloads as it stands.
#include "tests/kit/transfer/TaskStoreProbe.h"
#include "tests/kit/upload/UploadEngineFixture.h"

#include "CoreZarnKit/upload/UploadStore.h"
#include "CoreZarnKit/upload/UploadTaskList.h"

#include <functional>

namespace quorvel::test {
namespace {

using czk::UploadTaskList;
using czk::UploadTaskState;

UploadTaskState task(const char *id, UploadStatus status = UploadStatus::paused)
{
    return UploadEngineHelpers::storedTask(QString::fromLatin1(id), status);
}

TEST(UploadTaskList, CopiesAndSnapshotsKeepTheirTasksThroughEveryChange)
{
    const QList<UploadTaskState> start{task("a"), task("b"), task("c")};
    struct Case {
        const char *name;
        std::function<void(UploadTaskList &)> change;
        QStringList idsAfter;
    };
    const Case cases[] = {
        {"changed in place", [](UploadTaskList &l) { l.mutableAt(1).sentBytes = 500; }, {"a", "b", "c"}},
        {"replaced", [](UploadTaskList &l) { l.replace(0, task("x")); }, {"x", "b", "c"}},
        {"put in front", [](UploadTaskList &l) { l.prepend(task("y")); }, {"y", "a", "b", "c"}},
        {"removed", [](UploadTaskList &l) { l.removeIf([](const UploadTaskState &t) { return t.id != "b"; }); }, {"b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            UploadTaskList list(start);
            const UploadTaskList::Snapshot snapshot = list.snapshot();
            c.change(list);
            EXPECT_EQ(UploadEngineHelpers::idsOf(list), c.idsAfter);
            EXPECT_EQ(snapshot.toList(), start);
        }
        UploadTaskList list(start);
        const UploadTaskList copy = list;
        c.change(list);
        EXPECT_EQ(UploadEngineHelpers::idsOf(list), c.idsAfter);
        EXPECT_EQ(copy.toList(), start);
        // Changed again after a snapshot has come and gone: the copy still holds the start.
        list.snapshot();
        list.mutableAt(0).totalBytes = 1;
        EXPECT_EQ(copy.toList(), start);
        EXPECT_EQ(list[0].totalBytes, 1);
    }

    UploadTaskList list(start);
    list.mutableAt(2).sentBytes = 700;
    QList<UploadTaskState> changed = start;
    changed[2].sentBytes = 700;
    EXPECT_EQ(list.toList(), changed) << "a list nothing else holds changes too";
}

TEST(UploadTaskList, ASnapshotOutlivesItsList)
{
    const QList<UploadTaskState> start{task("a"), task("b")};
    std::optional<UploadTaskList::Snapshot> first;
    std::optional<UploadTaskList::Snapshot> second;
    {
        UploadTaskList list(start);
        first = list.snapshot();
        list.mutableAt(0).sentBytes = 1;
        second = list.snapshot();
        list = UploadTaskList(QList<UploadTaskState>{task("z")});
    }
    EXPECT_EQ(first->toList(), start);
    EXPECT_EQ(second->toList()[0].sentBytes, 1);
    EXPECT_EQ(second->toList()[1], start[1]);
}

// The writer of every upload store works through one queue: a store whose database another
// connection holds keeps it busy while the list under test changes.
TEST(UploadStoreSnapshot, TheWriterWritesASnapshotAsItWasTakenAndTheNextSaveTheChanges)
{
    QTemporaryDir dir;
    const QString busyDirectory = dir.filePath(QStringLiteral("busy"));
    const QString directory = dir.filePath(QStringLiteral("store"));
    czk::UploadStore busy(busyDirectory);
    busy.load();
    czk::UploadStore store(directory);
    store.load();
    TaskStoreProbe lock(QDir(busyDirectory).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    lock.exec("BEGIN IMMEDIATE");
    busy.scheduleSave(QList<UploadTaskState>{task("other")});

    UploadTaskList list(QList<UploadTaskState>{task("a"), task("b"), task("c")});
    const QList<UploadTaskState> taken = list.toList();
    store.scheduleSave(list.snapshot());
    list.mutableAt(0).sentBytes = 500;
    list.replace(1, task("x"));
    list.removeIf([](const UploadTaskState &t) { return t.id == "c"; });
    list.prepend(task("y"));
    lock.exec("COMMIT");
    EXPECT_EQ(czk::UploadStore(directory).load(), taken);

    store.scheduleSave(list.snapshot());
    EXPECT_EQ(czk::UploadStore(directory).load(), list.toList());
}

TEST_F(UploadEngineTest, AQueueSavedAfterEveryKindOfChangeReloadsAsItStands)
{
    auto &e = makeEngine({storedTask("old", UploadStatus::completed), storedTask("held", UploadStatus::paused)});
    e.setMaxConcurrent(1);
    const QString a = file("a"), b = file("b"), c = file("c"), m1 = file("m1"), m2 = file("m2");
    e.enqueueUngrouped({item(a), item(b), item(c)});
    e.enqueueGroupItems({item(m1, QString()), item(m2, QString())}, QStringLiteral("g"), QStringLiteral("相册"));
    advance(1.0);
    const QStringList ids = idsOf(e.tasks());

    // Started, progressed, given a size, removed, activated, paused, resumed, taken in.
    startRunning(ids[2]);
    e.setProgress(10, 4, ids[2]);
    e.setTotalBytes(77, ids[3]);
    e.remove(ids[4]);
    e.activateGroup(QStringLiteral("g"), {{m1, QStringLiteral("75")}});
    e.resume(QStringLiteral("held"));
    advance(1.0);
    e.enqueueUngrouped({item(file("d"))});
    e.pauseAll();
    EXPECT_EQ(storedNow(storeDirectory()), e.tasks().toList()) << "paused at once";

    e.clearCompleted();
    e.updateTask(ids[3], [](UploadTaskState &t) { t.status = UploadStatus::completed; });
    advance(1.0);
    const auto stored = storedNow(storeDirectory());
    EXPECT_EQ(stored, e.tasks().toList());
    EXPECT_EQ(stored.size(), 6);
}

} // namespace
} // namespace quorvel::test
