// The upload engine's queue and bookkeeping on virtual time, over a real store: scheduling,
// intake, commands, store switch, network recovery, saves, settled folders, speeds, batch.
#include "tests/kit/transfer/TaskStoreProbe.h"
#include "tests/kit/upload/UploadEngineFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "platform/net/UrlError.h"

namespace quorvel::test {
namespace {

using czk::MultipartResumeState;
using czk::UploadEngine;
using czk::UploadTaskState;

constexpr qint64 kMiB = 1024 * 1024;

TEST_F(UploadEngineTest, TheLimitStartsTheOldestFirstAndOneIntakeInItsOrder)
{
    auto &e = makeEngine();
    // With a limit of 0 nothing can start, so the list order and the times can be checked while
    // all four tasks still wait.
    e.setMaxConcurrent(0);
    e.enqueueUngrouped({item(file("a")), item(file("b")), item(file("c"))});
    // The half second gives d a later addedAt than a, b and c, which is what puts it last in the
    // queue later on.
    m_clock->advance(0.5);
    e.enqueueUngrouped({item(file("d"))});
    const QStringList ids = idsOf(e.tasks());
    ASSERT_EQ(ids.size(), 4);
    // Each intake goes to the front as a block, so the list reads d, a, b, c while the starting
    // order is a, b, c, d.
    const QString d = ids[0], a = ids[1], b = ids[2], c = ids[3];
    EXPECT_EQ(taskOf(a).fileName, QStringLiteral("a")) << "new tasks go first, in item order";
    // Items of one intake are stamped a microsecond apart, which gives the queue a definite
    // oldest. The tolerance is a fifth of that step, so equal stamps or a double step would fail.
    EXPECT_NEAR(taskOf(b).addedAt.secondsSince(taskOf(a).addedAt), 1e-6, 2e-7);
    EXPECT_LT(taskOf(a).addedAt, taskOf(b).addedAt);
    for (const QString &id : ids)
        EXPECT_EQ(statusOf(id), UploadStatus::waiting);

    // Raising the limit starts waiting tasks by itself: 2 takes a and b, then 3 adds c, with no
    // further intake or resume.
    e.setMaxConcurrent(2);
    EXPECT_EQ(statusOf(a), UploadStatus::hashing);
    EXPECT_EQ(statusOf(b), UploadStatus::hashing);
    EXPECT_EQ(statusOf(c), UploadStatus::waiting);
    EXPECT_EQ(e.activeTotal(), 2);
    e.setMaxConcurrent(3);
    EXPECT_EQ(statusOf(c), UploadStatus::hashing);
    EXPECT_EQ(statusOf(d), UploadStatus::waiting) << "a later intake waits behind the earlier one";
    e.setMaxConcurrent(1);
    EXPECT_EQ(e.activeTotal(), 3) << "lowering the limit stops nothing";
    EXPECT_TRUE(e.isWorking(a) && e.isWorking(b) && e.isWorking(c));
}

// Covers four kinds of id that resume must pass over: a running task, a waiting one, a completed
// one and one the engine does not hold.
TEST_F(UploadEngineTest, ResumingTasksThatAreNeitherPausedNorFailedChangesNothing)
{
    auto done = storedTask("done", UploadStatus::completed);
    auto &e = makeEngine({done});
    e.setMaxConcurrent(1);
    e.enqueueUngrouped({item(file("run")), item(file("wait"))});
    const QString running = e.tasks()[0].id, waiting = e.tasks()[1].id;
    startRunning(running);
    // A full second lets the save scheduled by the earlier changes come due. Otherwise it could be
    // mistaken for one that resume asked for.
    advance(1.0);
    const auto before = e.tasks();
    m_clock->clearSleepLog();
    e.resume({running, waiting, QStringLiteral("done"), QStringLiteral("unknown")});
    // The whole list is compared, so a changed time or byte count in a task would show as well as
    // a changed status.
    EXPECT_EQ(e.tasks(), before);
    EXPECT_TRUE(m_clock->sleepLog().empty()) << "no save is scheduled";
    EXPECT_EQ(e.activeTotal(), 1);
    EXPECT_FALSE(e.isWorking(waiting));
}

TEST_F(UploadEngineTest, OneLiveTaskPerFileAndFolderAndAgainOnceItHasFinished)
{
    const QString path = file("same");
    // This task has the same file as the later items, bound for folder 9. Being completed, it must
    // not block a new upload to 9.
    auto finished = storedTask("old", UploadStatus::completed, QStringLiteral("9"));
    finished.sourcePath = path;
    auto &e = makeEngine({finished});
    e.setMaxConcurrent(0);
    SignalCount changes(&e, &UploadEngine::changed);
    // The pair in one call tests duplicates inside an intake, and the next call tests a duplicate
    // of a task already listed. One new task plus the stored one makes 2.
    e.enqueueUngrouped({item(path), item(path)});
    e.enqueueUngrouped({item(path)});
    EXPECT_EQ(e.tasks().size(), 2) << "one live task for the file and folder";
    EXPECT_EQ(changes.count(), 1) << "an intake of duplicates only changes nothing";
    e.enqueueUngrouped({item(path, QStringLiteral("8")), item(path, QStringLiteral("9"))});
    EXPECT_EQ(e.tasks().size(), 4) << "another folder, and the folder whose task completed";
    e.enqueueUngrouped({});
    // Of the four intakes only the first and third added tasks, so the empty one has not signalled
    // either.
    EXPECT_EQ(changes.count(), 2);
}

// What an intake leaves in the engine's statistics, compared with what a rebuild from the task
// list gives: the intake accounts its new tasks alone.
struct EngineBookkeeping {
    // The fields hold values, not references, so a snapshot taken before a rebuild keeps the old
    // figures to compare with.
    std::map<QString, czk::UploadGroupStats> groups;
    QStringList singles;
    std::map<UploadStatus, QSet<QString>> singlesByStatus;
    czk::UploadActivityCounts activity;
    QHash<QString, qint64> activeByDir;
    czk::TransferBatchAggregator batch;
    qint64 activeTotal, waitingTotal, pendingTotal;
    // The tasks the waiting queue would start.
    QSet<QString> waiting;

    // Takes its copies in one go. The waiting entries end up in a set, so the comparison is about
    // which tasks would start and not about the queue's inner order.
    explicit EngineBookkeeping(const UploadEngine &e)
        : groups(e.groupStats()), singles(e.singleIds()), activity(e.activityCounts()), activeByDir(e.activeByDir()),
          batch(e.batch()), activeTotal(e.activeTotal()), waitingTotal(e.waitingTotal()), pendingTotal(e.pendingTotal())
    {
        // The statuses are written out by hand: one that is missing here would not be compared at
        // all.
        for (UploadStatus status : {UploadStatus::preparing, UploadStatus::waiting, UploadStatus::hashing,
                                    UploadStatus::running, UploadStatus::paused, UploadStatus::failed,
                                    UploadStatus::completed})
            singlesByStatus[status] = e.ids(status);
        // The queue may keep entries of tasks that have left waiting; they are passed over.
        for (const auto &entry : e.waitingList()) {
            // The result of task() is used without a check, so this relies on every queue entry
            // naming a task that is still in the list.
            if (e.task(entry.id)->status == UploadStatus::waiting)
                waiting.insert(entry.id);
        }
    }
};

// Mixes ungrouped, ready, preparing and failed intakes so that each way in has to keep the
// statistics itself. Afterwards it checks that duplicate detection follows a member whose folder
// changes.
TEST_F(UploadEngineTest, IntakesKeepTheBookkeepingARebuildGivesAndTheLiveKeysCurrent)
{
    auto failed = storedTask("failed", UploadStatus::failed);
    auto paused = storedTask("paused", UploadStatus::paused);
    auto member = storedTask("member", UploadStatus::completed);
    member.groupId = QStringLiteral("g");
    // The path equals the group's name, so folder 70 is the group's root. It must stay the root
    // although newer members bring folders 71 and 72.
    member.uploadPath = QStringLiteral("相册");
    member.targetDirectoryId = QStringLiteral("70");
    auto &e = makeEngine({failed, paused, member});
    e.setMaxConcurrent(1);

    // Files again: the failed one's file is taken, the paused one's is still live.
    e.enqueueUngrouped({item(failed.sourcePath), item(paused.sourcePath), item(file("a")), item(file("b"))});
    // Three stored tasks plus the failed one's file, a and b make 6; the paused one's file is
    // turned away.
    EXPECT_EQ(e.tasks().size(), 6);
    auto ready = item(file("root"), QStringLiteral("71"));
    ready.uploadPath = QStringLiteral("相册/新");
    e.enqueueReadyGroupItems({ready, item(file("c"), QStringLiteral("72"))}, QStringLiteral("g"), QStringLiteral("相册"));
    // The path is kept because activation looks up a member's folder by its source path, and the
    // same file is offered again further down.
    const QString deep = file("deep");
    e.enqueueGroupItems({item(deep, QString())}, QStringLiteral("g"), QStringLiteral("相册"));
    e.enqueueFailedGroupItems({item(file("bad"), QString())}, QStringLiteral("h"), QStringLiteral("坏"),
                              czk::UserText(QStringLiteral("创建文件夹失败")));
    // With a single slot already taken, c is waiting when it is paused. That can leave its entry
    // behind in the queue, the case the snapshot's status check is for.
    for (const auto &task : e.tasks()) {
        if (task.fileName == QStringLiteral("c"))
            e.pause(task.id);
    }

    // This snapshot must come before rebuildDerivedState, which replaces the figures kept up by
    // the intakes.
    const EngineBookkeeping incremental(e);
    // The four are the stored member, root, c and deep; the failed item went to group h.
    EXPECT_EQ(incremental.groups.at(QStringLiteral("g")).memberCount, 4);
    EXPECT_EQ(incremental.groups.at(QStringLiteral("g")).firstSourcePath, deep) << "the newest members come first";
    EXPECT_EQ(incremental.groups.at(QStringLiteral("g")).rootTargetDirectoryId, QStringLiteral("70"));
    e.rebuildDerivedState();
    const EngineBookkeeping rebuilt(e);
    EXPECT_TRUE(incremental.groups == rebuilt.groups);
    EXPECT_EQ(incremental.singles, rebuilt.singles);
    EXPECT_TRUE(incremental.singlesByStatus == rebuilt.singlesByStatus);
    EXPECT_TRUE(incremental.activity == rebuilt.activity);
    EXPECT_EQ(incremental.activeByDir, rebuilt.activeByDir);
    EXPECT_TRUE(incremental.batch == rebuilt.batch);
    EXPECT_EQ(incremental.activeTotal, rebuilt.activeTotal);
    EXPECT_EQ(incremental.waitingTotal, rebuilt.waitingTotal);
    EXPECT_EQ(incremental.pendingTotal, rebuilt.pendingTotal);
    EXPECT_EQ(incremental.waiting, rebuilt.waiting);

    // The preparing member's key follows its new folder.
    e.activateGroup(QStringLiteral("g"), {{deep, QStringLiteral("75")}});
    // Activation gives deep the folder 75, so the same file for 75 is now a duplicate and the size
    // must not move.
    const qsizetype before = e.tasks().size();
    e.enqueueReadyGroupItems({item(deep, QStringLiteral("75"))}, QStringLiteral("g"), QStringLiteral("相册"));
    EXPECT_EQ(e.tasks().size(), before) << "the member now bound for 75 is live";
    // The key without a folder was given up at activation, so the same file with no folder counts
    // as new and adds one task.
    e.enqueueReadyGroupItems({item(deep, QString())}, QStringLiteral("g"), QStringLiteral("相册"));
    EXPECT_EQ(e.tasks().size(), before + 1);
    // Intakes insert at the front and shift the older tasks, so the id-to-position lookup has to
    // be right for the whole list.
    for (qsizetype i = 0; i < e.tasks().size(); ++i)
        EXPECT_EQ(e.indexOfTask(e.tasks()[i].id), i);
}

TEST_F(UploadEngineTest, IntakeWorksOutMissingSizesAndReopensSealedGroups)
{
    const QString path = file("grown", 300);
    auto &e = makeEngine();
    e.setMaxConcurrent(0);
    // This item has a bookmark but no size. The missing size decides: both values are worked out
    // from the file, which gives 300 and replaces the stale bookmark.
    auto noSize = item(path);
    noSize.bookmark = QByteArray("stale");
    auto both = item(file("kept", 5), QStringLiteral("8"));
    both.bookmark = QByteArray("given");
    // The file really has 5 bytes. The different figure shows that a given size is kept without a
    // look at the file.
    both.size = 99;
    e.enqueueReadyGroupItems({noSize, both}, QStringLiteral("g"), QStringLiteral("相册"));
    EXPECT_EQ(e.tasks()[0].totalBytes, 300);
    EXPECT_EQ(e.tasks()[0].sourceBookmark, path.toUtf8()) << "the bookmark is made again with the size";
    EXPECT_EQ(e.tasks()[1].totalBytes, 99);
    EXPECT_EQ(e.tasks()[1].sourceBookmark, QByteArray("given"));
    EXPECT_EQ(e.tasks()[1].groupName, QStringLiteral("相册"));

    // The second path was never created. It still yields an item, with size 0, so the results line
    // up with the URLs passed in.
    const auto items = platform::runSync(UploadEngine::makeItems({QUrl::fromLocalFile(path), QUrl::fromLocalFile(m_dir.filePath("gone"))},
                                                                 QStringLiteral("0"), QStringLiteral("share")));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].size, 300);
    EXPECT_EQ(items[0].bookmark, path.toUtf8());
    EXPECT_EQ(items[1].size, 0);
    EXPECT_EQ(items[1].bookmark, QByteArray()) << "no bookmark of a file that is not there";
    EXPECT_EQ(items[1].shareId, QStringLiteral("share"));

    // Sealing says that no more members will come, which is a condition for reporting a group
    // finished. A later intake has to take that back, or the group could be reported while it
    // still grows.
    e.sealGroup(QStringLiteral("g"));
    EXPECT_TRUE(e.sealedGroups().contains(QStringLiteral("g")));
    e.enqueueGroupItems({item(file("more"), QString())}, QStringLiteral("g"), QStringLiteral("相册"));
    EXPECT_FALSE(e.sealedGroups().contains(QStringLiteral("g")));
    EXPECT_EQ(e.groupStats().at(QStringLiteral("g")).preparingCount, 1);
}

// While a task runs, its live figure may be ahead of what the storage has confirmed. Pausing
// returns it to the recorded parts, or to 0 where there are none.
TEST_F(UploadEngineTest, PauseFallsBackToWhatTheStorageConfirmed)
{
    auto multipart = storedTask("mp", UploadStatus::paused, QStringLiteral("7"), 0);
    multipart.totalBytes = 40 * kMiB;
    // The parts are 16 MiB in a file of 40 MiB, so part 3 is the short last one with 8 MiB. Parts
    // 1 and 3 are recorded, part 2 is not: 16 + 8 = 24 MiB confirmed.
    multipart.resume = MultipartResumeState{QStringLiteral("U"), QStringLiteral("b"), QStringLiteral("o"), QString(), QString(),
                                            16 * kMiB, 40 * kMiB, {{1, QStringLiteral("e1")}, {3, QStringLiteral("e3")}}};
    auto single = storedTask("single", UploadStatus::paused, QStringLiteral("7"), 1);
    auto erred = storedTask("erred", UploadStatus::failed, QStringLiteral("7"), 2);
    erred.errorMessage = czk::UserText(QStringLiteral("网络异常"));
    auto &e = makeEngine({multipart, single, erred});
    // At limit 0 all three go to waiting first. The limit of 2 then starts mp and single and
    // leaves erred in the queue.
    e.setMaxConcurrent(0);
    e.resume({QStringLiteral("mp"), QStringLiteral("single"), QStringLiteral("erred")});
    e.setMaxConcurrent(2);
    startRunning(QStringLiteral("mp"));
    startRunning(QStringLiteral("single"));
    e.recordLiveProgress(QStringLiteral("mp"), 30 * kMiB);
    // This task has no resume state, so none of the 600 bytes counts as confirmed and the pause
    // puts it back to 0.
    e.recordLiveProgress(QStringLiteral("single"), 600);
    EXPECT_EQ(czk::UserText::worded(taskOf(QStringLiteral("erred")).errorMessage), QStringLiteral("网络异常")) << "waiting keeps its old error";

    e.pause({QStringLiteral("mp"), QStringLiteral("single"), QStringLiteral("erred")});
    EXPECT_EQ(taskOf(QStringLiteral("mp")).sentBytes, 24 * kMiB);
    EXPECT_EQ(taskOf(QStringLiteral("single")).sentBytes, 0);
    EXPECT_EQ(statusOf(QStringLiteral("mp")), UploadStatus::paused);
    EXPECT_EQ(statusOf(QStringLiteral("erred")), UploadStatus::failed) << "an error and nothing sent: failed again";
    // The live figures must go too: a leftover 30 MiB could otherwise be folded over the 24 MiB
    // just set.
    EXPECT_TRUE(e.liveSent().isEmpty());
    // The clock has not moved since the pause, so the value cannot come from the save that waits a
    // second.
    const auto saved = storedNow(storeDirectory());
    EXPECT_EQ(saved[0].sentBytes, 24 * kMiB) << "saved at once";
    // With a total of 32 MiB part 3 would start exactly at the end, so it adds nothing and only
    // part 1 counts.
    EXPECT_EQ(UploadEngine::recordedPartBytes(*multipart.resume, 32 * kMiB), 16 * kMiB) << "part 3 lies past the end";
}

TEST_F(UploadEngineTest, APauseMadeBeforeARunBeginsHolds)
{
    auto multipart = storedTask("mp", UploadStatus::paused);
    // The file really exists, so a run that wrongly went on would not be stopped merely by a
    // missing source.
    multipart.sourcePath = file("mp.bin");
    multipart.resume = MultipartResumeState{QStringLiteral("U"), QStringLiteral("b"), QStringLiteral("o"), QString(),
                                            QString(), 16 * kMiB, 40 * kMiB, {{1, QStringLiteral("e1")}}};
    auto &e = makeEngine({multipart});
    e.resume(QStringLiteral("mp"));
    ASSERT_EQ(statusOf(QStringLiteral("mp")), UploadStatus::hashing);
    // No events are handled between the resume and this pause, so the run has been set up but has
    // not begun its work.
    e.pause(QStringLiteral("mp"));
    ASSERT_TRUE(waitUntil([&] { return !e.isWorking(QStringLiteral("mp")); }));
    // Handles what is still queued after the run has gone, so a late status change would be caught
    // by the checks below.
    settleEvents();
    EXPECT_EQ(statusOf(QStringLiteral("mp")), UploadStatus::paused) << "the run that begins after the pause ends";
    EXPECT_EQ(taskOf(QStringLiteral("mp")).resume, multipart.resume);
}

// Two runs of one task overlap here: the first is still ending when the second starts under the
// same id. The end of a run must therefore clear the working entry only if that entry is its own.
TEST_F(UploadEngineTest, ARunStillEndingLeavesTheNewRunOfItsTaskInPlace)
{
    auto &e = makeEngine();
    e.enqueueUngrouped({item(file("a"))});
    const QString id = e.tasks()[0].id;
    // Waits until hashing has really begun. Without it the pause would come before the run starts,
    // which is a different case.
    ASSERT_TRUE(waitUntil([&] { return *m_gate.entered == 1; })) << "the first run hashes";
    e.pause(id);
    // Follows the pause with no event handling in between, so the first run has had no chance to
    // end yet.
    e.resume(id);
    ASSERT_EQ(statusOf(id), UploadStatus::hashing);
    ASSERT_TRUE(waitUntil([&] { return *m_gate.entered == 2; })) << "the second run hashes";
    settleEvents();
    EXPECT_TRUE(e.isWorking(id)) << "the first run's end removed only its own entry";
    e.pause(id);
    EXPECT_TRUE(waitUntil([&] { return !e.isWorking(id); })) << "so a pause still reaches the second run";
}

TEST_F(UploadEngineTest, PausingWhatIsNotActiveWritesNothing)
{
    auto &e = makeEngine({storedTask("p", UploadStatus::paused), storedTask("c", UploadStatus::completed)});
    TaskStoreProbe probe(QDir(storeDirectory()).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    // Counting starts after the engine has loaded its tasks, so only writes caused by the pause
    // can show up.
    probe.countWrites();
    e.pause({QStringLiteral("p"), QStringLiteral("c")});
    // The result is not used; the store is read through once before its writes are counted.
    storedNow(storeDirectory());
    EXPECT_EQ(probe.writes("task") + probe.writes("meta"), 0);
}

TEST_F(UploadEngineTest, NetworkRecoveryResumesOnlyTheStillFailed)
{
    auto &e = makeEngine();
    // Three slots let all three tasks run, so each can fail from the running state.
    e.setMaxConcurrent(3);
    e.enqueueUngrouped({item(file("a")), item(file("b")), item(file("c"))});
    const QStringList ids = idsOf(e.tasks());
    for (const QString &id : ids)
        startRunning(id);
    // Two different exception types must both be recognised as a lost network. The HTTP 500 is an
    // answer from a server, so that task is not noted for recovery.
    e.recordFailure(ids[0], std::make_exception_ptr(czk::APIError::network(QStringLiteral("offline"))));
    e.recordFailure(ids[1], std::make_exception_ptr(platform::NetworkError(-1009, QStringLiteral("offline"))));
    e.recordFailure(ids[2], std::make_exception_ptr(czk::APIError::http(500)));
    EXPECT_EQ(e.networkInterruptedIds(), (QSet<QString>{ids[0], ids[1]}));
    // Resumed by hand before the network returns, this task is no longer failed when recovery
    // looks at it, and must not be started twice.
    e.resume(ids[1]);
    EXPECT_EQ(statusOf(ids[1]), UploadStatus::hashing);

    e.resumeAfterNetworkRecovery();
    EXPECT_EQ(statusOf(ids[0]), UploadStatus::hashing);
    EXPECT_EQ(statusOf(ids[2]), UploadStatus::failed);
    // The noted ids are used up, so a second recovery would find nothing to resume.
    EXPECT_TRUE(e.networkInterruptedIds().isEmpty());
}

TEST_F(UploadEngineTest, AStoreSwitchSavesTheRunningTasksPausedInTheOldStoreOnly)
{
    const QString other = m_dir.filePath(QStringLiteral("other"));
    // Stored as waiting on purpose: the engine shows it as paused after loading, while the stored
    // row must keep saying waiting.
    storeTasks(other, {storedTask("theirs", UploadStatus::waiting)});
    auto &e = makeEngine();
    e.setMaxConcurrent(2);
    e.enqueueUngrouped({item(file("a")), item(file("b"))});
    const QStringList ids = idsOf(e.tasks());
    startRunning(ids[0]);
    startRunning(ids[1]);
    SignalCount changes(&e, &UploadEngine::changed);

    e.switchStore(other);
    EXPECT_EQ(idsOf(e.tasks()), QStringList{"theirs"});
    EXPECT_EQ(e.tasks()[0].status, UploadStatus::paused);
    EXPECT_FALSE(e.isWorking(ids[0]) || e.isWorking(ids[1]));
    EXPECT_GE(changes.count(), 1);
    // Lets a save scheduled before the switch come due. If it still ran, it could write one
    // store's tasks into the other.
    advance(1.0);
    advance(1.0);
    TaskStoreProbe left(QDir(storeDirectory()).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    // The raw payload is read because loading turns waiting into paused, which would hide what was
    // really written.
    for (const QString &id : ids)
        EXPECT_TRUE(left.payload(id).contains(QStringLiteral("\"status\":\"paused\""))) << left.payload(id).toStdString();
    TaskStoreProbe entered(QDir(other).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    EXPECT_TRUE(entered.payload(QStringLiteral("theirs")).contains(QStringLiteral("\"status\":\"waiting\"")))
        << "the save pending before the switch writes to neither store";
}

// The clock stands still between the completion and the switch, so the change's save is still
// pending. The switch has to write it to the old store before taking up the new one.
TEST_F(UploadEngineTest, AStoreSwitchWithinASecondOfAChangeKeepsItInTheOldStore)
{
    auto &e = makeEngine({storedTask("done", UploadStatus::paused)});
    e.updateTask(QStringLiteral("done"), [](UploadTaskState &t) {
        t.status = UploadStatus::completed;
        t.sentBytes = t.totalBytes;
    });
    e.switchStore(m_dir.filePath(QStringLiteral("other")));
    // Moves past the time at which the pending save was due, to show that it does not reach the
    // new store afterwards.
    advance(1.0);
    const auto left = storedNow(storeDirectory());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].status, UploadStatus::completed) << "a completion just before the switch is not lost";
    EXPECT_TRUE(storedNow(m_dir.filePath(QStringLiteral("other"))).isEmpty());
}

TEST_F(UploadEngineTest, ChangesWithinASecondAreSavedOnce)
{
    auto &e = makeEngine();
    e.setMaxConcurrent(0);
    TaskStoreProbe probe(QDir(storeDirectory()).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    probe.countWrites();
    e.enqueueUngrouped({item(file("a"))});
    const QString id = e.tasks()[0].id;
    // Five changes at steps of 0.15 s end at 0.75 s, and the 0.3 s after them reach 1.05 s. The
    // second is counted from the first change: a delay restarted by each change would run to 1.75
    // s and nothing would be written yet.
    for (qint64 size = 1; size <= 5; ++size) {
        m_clock->advance(0.15);
        e.setTotalBytes(size, id);
    }
    advance(0.3);
    storedNow(storeDirectory());
    EXPECT_EQ(probe.writes("task"), 1);
    EXPECT_EQ(storedNow(storeDirectory())[0].totalBytes, 5);
    // A change after that save starts a new second of its own and leads to a second write.
    e.setTotalBytes(6, id);
    advance(1.0);
    storedNow(storeDirectory());
    EXPECT_EQ(probe.writes("task"), 2);
}

TEST_F(UploadEngineTest, AFolderSettlesTwoSecondsAfterItsLastActiveUpload)
{
    auto &e = makeEngine();
    // The tasks never start here: a waiting upload already counts as active for its folder.
    e.setMaxConcurrent(0);
    QStringList settled;
    e.onDirectorySettled = [&settled](const QString &id) { settled << id; };
    e.enqueueUngrouped({item(file("a"), QStringLiteral("70"))});
    e.enqueueGroupItems({item(file("member"), QString())}, QStringLiteral("g"), QStringLiteral("g"));
    EXPECT_EQ(e.activeCount(QStringLiteral("70")), 1);
    EXPECT_FALSE(e.activeByDir().contains(QString())) << "no folder yet, no count";
    // The member came in last and is at index 0, so index 1 is a. Pausing it leaves folder 70
    // without active uploads and starts the two seconds.
    e.pause(e.tasks()[1].id);
    advance(1.9);
    e.enqueueUngrouped({item(file("b"), QStringLiteral("70"))});
    EXPECT_FALSE(e.hasPendingSettle(QStringLiteral("70")));
    // This is 2.1 s after the pause, past the time the first notice was due.
    advance(0.2);
    EXPECT_TRUE(settled.isEmpty()) << "a new upload into the folder cancels the notice";
    // The two seconds start afresh here: nothing at 1.9 s, the notice at 2.1 s. The member without
    // a folder is paused as well and adds no notice.
    e.pauseAll();
    advance(1.9);
    EXPECT_TRUE(settled.isEmpty());
    advance(0.2);
    EXPECT_EQ(settled, QStringList{"70"});
}

// The batch's figure (the floating ball's percentage) counts what still runs and what is done:
// a task that fails or is paused takes its bytes out of it, a folder member too, and they come
// back when it works again. A rebuild from the list counts the same.
TEST_F(UploadEngineTest, AFailedOrPausedTaskLeavesTheBatchFigureUntilItWorksAgain)
{
    auto &e = makeEngine();
    e.setMaxConcurrent(4);
    e.enqueueUngrouped({item(file("a", 100)), item(file("b", 100))});
    e.enqueueReadyGroupItems({item(file("m1", 100)), item(file("m2", 100))}, QStringLiteral("g"), QStringLiteral("g"));
    QHash<QString, QString> id;
    for (const auto &task : e.tasks())
        id[task.fileName] = task.id;
    // The sum is 30 + 68 + 40 + 10 = 148 of 400. Without a it is 118 of 300, and without m2 as
    // well 108 of 200.
    const std::pair<const char *, qint64> sent[] = {{"a", 30}, {"b", 68}, {"m1", 40}, {"m2", 10}};
    for (const auto &[name, bytes] : sent)
        e.setProgress(100, bytes, id[QString::fromLatin1(name)]);
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{148, 400}));
    // The rebuild really replaces the engine's figures, so the steps after each call also check
    // that changes build correctly on a rebuilt state.
    const auto countedAfterARebuild = [&] {
        const czk::TransferBatchProgress before = e.batchProgress();
        e.rebuildDerivedState();
        EXPECT_EQ(e.batchProgress(), before) << "a rebuild counts otherwise";
    };

    e.setStatus(UploadStatus::failed, id["a"]);
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{118, 300})) << "the failed task still counts";
    e.setStatus(UploadStatus::paused, id["m2"]);
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{108, 200})) << "the paused member still counts";
    countedAfterARebuild();
    // b rises from 68 to 100, which with m1's 40 makes 140. The total stays 200 because a
    // completed task is still counted.
    e.setProgress(100, 100, id["b"]);
    e.setStatus(UploadStatus::completed, id["b"]);
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{140, 200})) << "a finished task keeps its bytes";

    e.resume(QStringList{id["a"], id["m2"]});
    // The bytes are summed from the list rather than fixed, so the check does not presume how much
    // of its progress a resumed task keeps.
    qint64 done = 0;
    for (const auto &task : e.tasks())
        done += task.sentBytes;
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{done, 400})) << "both came back whole";
    countedAfterARebuild();
}

TEST_F(UploadEngineTest, SpeedsCountRunningTasksAndActiveGroupsOnce)
{
    auto &e = makeEngine();
    // The only slot goes to a, so m1 and m2 wait and the group can be seen with a speed of 0.
    e.setMaxConcurrent(1);
    e.enqueueUngrouped({item(file("a", 5000))});
    const QString a = e.tasks()[0].id;
    e.enqueueReadyGroupItems({item(file("m1")), item(file("m2"))}, QStringLiteral("g"), QStringLiteral("g"));
    SignalCount published(&e, &UploadEngine::speedsChanged);
    advance(1.0);
    advance(1.0);
    EXPECT_FALSE(e.speeds().contains(a)) << "no speed while hashing";
    // The default of -1 tells a missing entry from a real speed of 0.
    EXPECT_EQ(e.speeds().value(QStringLiteral("g"), -1), 0) << "a group with waiting members has a speed";
    // The total is a's 5000 bytes and 20 for the two members, so the batch counts waiting tasks
    // too.
    EXPECT_EQ(e.batchProgress().totalBytes, 5020);

    startRunning(a);
    e.recordLiveProgress(a, 500);
    advance(1.0);
    // From 500 to 2500 within one second gives 2000 bytes per second. The group's 0 adds nothing
    // to the total.
    e.recordLiveProgress(a, 2500);
    advance(1.0);
    EXPECT_EQ(e.speeds().value(a), 2000);
    EXPECT_EQ(e.totalSpeed(), 2000);
    EXPECT_EQ(taskOf(a).sentBytes, 2500) << "live bytes are folded into the task";

    e.markUploaded(std::nullopt, a);
    e.finishCompletedTask(a);
    EXPECT_FALSE(e.speeds().contains(a));
    e.pauseAll();
    // Once nothing is active the batch starts over, so even the 5000 bytes of the finished a are
    // gone from it.
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{0, 0}));
    // Two seconds leave room for a last publication after the pause, before the count is taken
    // that must then stand still.
    advance(1.0);
    advance(1.0);
    const int count = published.count();
    advance(1.0);
    EXPECT_EQ(published.count(), count) << "nothing uploads: speeds are not published again";
}

TEST_F(UploadEngineTest, LiveProgressOnlyRisesUpToTheSizeAndIsFoldedOncePerQuarterSecond)
{
    auto &e = makeEngine({storedTask("p", UploadStatus::paused)});
    e.enqueueUngrouped({item(file("t", 150))});
    const QString t = e.tasks()[0].id;
    startRunning(t);
    // Counting begins after the task is running, so the changes made by starting it are left out.
    SignalCount changes(&e, &UploadEngine::changed);
    e.recordLiveProgress(t, 100);
    // A lower figure after a higher one is ignored, so 100 stays; the 200 that follows is cut to
    // the size of 150.
    e.recordLiveProgress(t, 80);
    EXPECT_EQ(e.liveSent().value(t), 100);
    e.recordLiveProgress(t, 200);
    EXPECT_EQ(e.liveSent().value(t), 150);
    // The task is paused, so its report is dropped and leaves no live entry.
    e.recordLiveProgress(QStringLiteral("p"), 10);
    EXPECT_FALSE(e.liveSent().contains(QStringLiteral("p")));
    // Recording live bytes gives no changed signal by itself. The three reports for t reach the
    // list together as one change after the quarter second.
    EXPECT_EQ(changes.count(), 0);
    advance(0.25);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(taskOf(t).sentBytes, 150);
}

TEST_F(UploadEngineTest, FinishedSealedGroupsAreReportedOnce)
{
    auto &e = makeEngine();
    // With no slots the engine starts nothing, so the members change status only where the test
    // says so.
    e.setMaxConcurrent(0);
    QList<czk::UploadGroupCompletion> reports;
    e.onGroupFinished = [&reports](const czk::UploadGroupCompletion &c) { reports << c; };
    e.enqueue({item(file("a")), item(file("b")), item(file("c"))}, QStringLiteral("g"), std::nullopt, UploadStatus::waiting);
    e.enqueue({item(file("d"), QString())}, QStringLiteral("g"), std::nullopt, UploadStatus::preparing);
    // The second intake is in front, so ids[0] is the preparing d and ids[1] to ids[3] are a, b
    // and c.
    const QStringList ids = idsOf(e.tasks());
    e.sealGroup(QStringLiteral("g"));
    e.updateTask(ids[1], [](UploadTaskState &t) { t.status = UploadStatus::completed; });
    e.updateTask(ids[2], [](UploadTaskState &t) { t.status = UploadStatus::failed; });
    EXPECT_TRUE(reports.isEmpty()) << "a waiting member holds the report back";
    e.pause(ids[3]);
    EXPECT_TRUE(reports.isEmpty()) << "so does a paused one";
    e.updateTask(ids[3], [](UploadTaskState &t) { t.status = UploadStatus::completed; });
    ASSERT_EQ(reports.size(), 1) << "a member still preparing does not";
    // No group name was given, so the group's id stands in for it. Two completed and one failed
    // are counted; the preparing d is in neither figure.
    EXPECT_EQ(reports[0], (czk::UploadGroupCompletion{QStringLiteral("g"), QStringLiteral("g"), 2, 1}));
    // Asking again with the same finished members must not give a second report.
    e.checkGroupFinished(QStringLiteral("g"));
    EXPECT_EQ(reports.size(), 1);

    e.enqueueFailedGroupItems({item(file("x"))}, QStringLiteral("h"), QStringLiteral("H"), czk::UserText(QStringLiteral("失败")));
    e.sealGroup(QStringLiteral("h"));
    EXPECT_EQ(reports.size(), 1) << "a group of failed members only is never reported";
}

TEST_F(UploadEngineTest, ActivationGivesPreparingMembersTheirFolders)
{
    auto &e = makeEngine();
    e.setMaxConcurrent(0);
    const QString a = file("a"), b = file("b"), c = file("c");
    e.enqueueGroupItems({item(a, QString()), item(b, QString()), item(c, QString())}, QStringLiteral("g"), QStringLiteral("g"));
    const QStringList ids = idsOf(e.tasks());
    // Paused while it was still preparing, so c has no folder at this point.
    e.pause(ids[2]);
    // The map leaves out b, which therefore fails with a message instead of waiting for a folder
    // that never comes.
    e.activateGroup(QStringLiteral("g"), {{a, QStringLiteral("11")}, {c, QStringLiteral("13")}});
    EXPECT_EQ(statusOf(ids[0]), UploadStatus::waiting);
    EXPECT_EQ(taskOf(ids[0]).targetDirectoryId, QStringLiteral("11"));
    EXPECT_EQ(statusOf(ids[1]), UploadStatus::failed);
    EXPECT_EQ(czk::UserText::worded(taskOf(ids[1]).errorMessage), QStringLiteral("目标目录缺失"));
    EXPECT_EQ(e.pendingFailure(ids[1])->phase, QStringLiteral("activate"));
    EXPECT_EQ(statusOf(ids[2]), UploadStatus::paused) << "a paused member gets its folder and stays paused";
    EXPECT_EQ(taskOf(ids[2]).targetDirectoryId, QStringLiteral("13"));

    auto stranded = storedTask("x", UploadStatus::failed, QString());
    stranded.groupId = QStringLiteral("g2");
    // The task is failed, has no folder and carries an error. Resuming it must lead to preparing
    // rather than waiting, and clear the message.
    stranded.errorMessage = czk::UserText(QStringLiteral("目录结构创建中断"));
    storeTasks(m_dir.filePath(QStringLiteral("s3")), {stranded});
    e.switchStore(m_dir.filePath(QStringLiteral("s3")));
    e.resume(QStringLiteral("x"));
    EXPECT_EQ(statusOf(QStringLiteral("x")), UploadStatus::preparing) << "without a folder a member prepares again";
    EXPECT_FALSE(taskOf(QStringLiteral("x")).errorMessage);
}

TEST_F(UploadEngineTest, RemovingAndClearingSaveAtOnceAndFreeSlots)
{
    auto &e = makeEngine({storedTask("done", UploadStatus::completed), storedTask("p", UploadStatus::paused)});
    e.setMaxConcurrent(1);
    e.enqueueUngrouped({item(file("a")), item(file("b"))});
    const QString a = e.tasks()[0].id, b = e.tasks()[1].id;
    EXPECT_EQ(statusOf(b), UploadStatus::waiting);
    // The task is removed while it is working, so its run must be given up and the slot handed on
    // without another call.
    e.remove(a);
    EXPECT_FALSE(e.task(a));
    EXPECT_EQ(statusOf(b), UploadStatus::hashing) << "the removed task's slot goes to the next";
    e.clearCompleted();
    // The clock is not moved, so b and p are found because clearing saves without the usual delay.
    // Neither a nor the completed task may be left in the store.
    EXPECT_EQ(idsOf(storedNow(storeDirectory())), (QStringList{b, "p"}));
    // With no completed task left, a second clearing must leave b and p alone.
    e.clearCompleted();
    EXPECT_EQ(e.tasks().size(), 2);
}

} // namespace
} // namespace quorvel::test
