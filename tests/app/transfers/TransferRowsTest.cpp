/*
 * Checks the functions that turn engine state into what the transfer list draws. Folder rows come
 * from group counters, single rows from one task state, and blocks from upload parts, download
 * segments or folder members. The tests feed hand-made states in and compare labels, groups,
 * flags, paths and progress. The inputs are plain values and the current time is passed in, so no
 * engine or clock is needed. One piece of state lives with the caller: the progress floor, which
 * downloadGroupItem() reads and raises from call to call.
 */
#include "Quorvel/features/transfers/TransferRows.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using UpStatus = czk::UploadTaskState::Status;
using DownStatus = czk::DownloadTaskState::Status;
using State = TransferBlock::State;

constexpr qint64 MiB = 1024 * 1024;
// A fixed moment stands in for the present, so rows that fall back to it can be compared exactly.
const czk::ReferenceDate kNow(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));

struct DownloadFolderCase {
    const char *name;
    czk::DownloadGroupStats stats;
    const char *label;
    TransferGroup group;
    bool paused;
};

// The members include the listing's placeholder, while the real counts leave it out. A folder
// still listing with ten known files has 11 members (1 preparing, 5 waiting, 2 running, 3
// completed) but a real count of 10, and its label reads 3/10.
czk::DownloadGroupStats downloads(qint64 members, qint64 preparing, qint64 waiting, qint64 running, qint64 paused,
                                  qint64 completed, qint64 failed, qint64 real, qint64 realDone, qint64 realRunning)
{
    czk::DownloadGroupStats s;
    s.memberCount = members;
    s.preparingCount = preparing;
    s.waitingCount = waiting;
    s.runningCount = running;
    s.pausedCount = paused;
    s.completedCount = completed;
    s.failedCount = failed;
    s.realCount = real;
    s.realCompleted = realDone;
    s.realRunning = realRunning;
    s.groupName = QStringLiteral("照片");
    return s;
}

TEST(TransferRows, DownloadFolderRowsAreLabelledAndGroupedByTheirCounters)
{
    // The cases pin down which counter wins. Listing comes before running, so its label stays
    // while files already download. Failed members make the folder failed once no work is left:
    // with 6 paused, 3 completed and 1 failed it is still active and paused. A failed folder also
    // counts as paused.
    const DownloadFolderCase cases[] = {
        {"listing, nothing real yet", downloads(1, 1, 0, 0, 0, 0, 0, 0, 0, 0), "正在计算文件列表…",
         TransferGroup::active, false},
        {"listing with files", downloads(11, 1, 5, 2, 0, 3, 0, 10, 3, 2), "正在计算文件列表… 3/10",
         TransferGroup::active, false},
        {"listing failed", downloads(1, 0, 0, 0, 0, 0, 1, 0, 0, 0), "文件列表计算失败", TransferGroup::failed, true},
        {"some members failed", downloads(5, 0, 0, 0, 0, 2, 3, 5, 2, 0), "部分失败（2/5）", TransferGroup::failed, true},
        {"all done", downloads(12, 0, 0, 0, 0, 12, 0, 12, 12, 0), "已完成 12 个文件", TransferGroup::completed, false},
        {"downloading", downloads(10, 0, 5, 2, 0, 3, 0, 10, 3, 2), "下载中 3/10", TransferGroup::active, false},
        {"paused", downloads(10, 0, 0, 0, 7, 3, 0, 10, 3, 0), "已暂停 3/10", TransferGroup::active, true},
        {"queued", downloads(10, 0, 7, 0, 0, 3, 0, 10, 3, 0), "排队中 3/10", TransferGroup::active, false},
        {"failed members with work left", downloads(10, 0, 0, 0, 6, 3, 1, 10, 3, 0), "已暂停 3/10",
         TransferGroup::active, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh floor for each case, since one raised by an earlier folder would carry over into
        // the next bar.
        std::optional<double> floor;
        const TransferItem row = downloadGroupItem(QStringLiteral("g"), c.stats, 0, kNow, floor);
        EXPECT_EQ(row.statusLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(row.group, c.group);
        EXPECT_EQ(row.isPaused, c.paused);
        // Counts the real files, so a folder that has just its listing placeholder shows 0 files,
        // not 1.
        EXPECT_EQ(row.fileCount, c.stats.realCount);
        EXPECT_EQ(row.isPreparing, c.stats.preparingCount > 0);
        EXPECT_EQ(row.displayProgress.has_value(), c.stats.preparingCount == 0) << "no bar while listing";
        EXPECT_TRUE(row.isFolder);
        EXPECT_EQ(row.kind, TransferKind::download);
    }
}

// Upload counters have no separate real count, so labels and file counts work from all members.
// The group name is left unset, which the fallback test below relies on.
czk::UploadGroupStats uploads(qint64 members, qint64 preparing, qint64 waiting, qint64 hashing, qint64 running,
                              qint64 paused, qint64 completed, qint64 failed)
{
    czk::UploadGroupStats s;
    s.memberCount = members;
    s.preparingCount = preparing;
    s.waitingCount = waiting;
    s.hashingCount = hashing;
    s.runningCount = running;
    s.pausedCount = paused;
    s.completedCount = completed;
    s.failedCount = failed;
    return s;
}

TEST(TransferRows, UploadFolderRowsAreLabelledAndGroupedByTheirCounters)
{
    // Label and group are decided separately: with 1 preparing and 3 failed, the label still
    // speaks of creating folders while the row is already grouped as failed. As with downloads,
    // paused members keep a folder active, so 3 failed and 2 paused reads as paused at 0/5.
    struct Case {
        const char *name;
        czk::UploadGroupStats stats;
        const char *label;
        TransferGroup group;
        bool paused;
    } const cases[] = {
        {"3 failed and 2 paused", uploads(5, 0, 0, 0, 0, 2, 0, 3), "已暂停 0/5", TransferGroup::active, true},
        {"3 failed", uploads(3, 0, 0, 0, 0, 0, 0, 3), "部分失败（0/3）", TransferGroup::failed, true},
        {"failed while preparing", uploads(4, 1, 0, 0, 0, 0, 0, 3), "创建目录结构中…", TransferGroup::failed, false},
        {"hashing counts as uploading", uploads(4, 0, 2, 1, 0, 0, 1, 0), "上传中 1/4", TransferGroup::active, false},
        {"queued", uploads(4, 0, 3, 0, 0, 0, 1, 0), "排队中 1/4", TransferGroup::active, false},
        {"done", uploads(4, 0, 0, 0, 0, 0, 4, 0), "已完成 4 个文件", TransferGroup::completed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TransferItem row = uploadGroupItem(QStringLiteral("g"), c.stats, 0, kNow);
        EXPECT_EQ(row.statusLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(row.group, c.group);
        EXPECT_EQ(row.isPaused, c.paused);
        EXPECT_EQ(row.fileCount, c.stats.memberCount);
        // With no display value set, the bar is left to the row's byte counts, unlike a download
        // folder, which gets a value held by its floor.
        EXPECT_FALSE(row.displayProgress) << "upload folders draw their bytes";
    }
}

TEST(TransferRows, FolderRowsFallBackForNameDateAndShowTheirFolder)
{
    czk::UploadGroupStats up = uploads(2, 0, 0, 0, 0, 0, 2, 0);
    up.firstSourcePath = QStringLiteral("/home/u/Pictures/trip/day1/a.jpg");
    // The depth counts the components from the uploaded folder down to the file: trip, day1 and
    // a.jpg make 3. Taking them off the source path leaves /home/u/Pictures, the folder that holds
    // trip.
    up.firstRelDepth = 3;
    up.rootTargetDirectoryId = QStringLiteral("42");
    TransferItem row = uploadGroupItem(QStringLiteral("g"), up, 5, kNow);
    EXPECT_EQ(row.fileName, QStringLiteral("文件夹"));
    EXPECT_EQ(row.addedAt, kNow);
    EXPECT_EQ(row.directory, QStringLiteral("/home/u/Pictures"));
    EXPECT_EQ(row.cloudDirectoryId, QStringLiteral("42"));
    // No member is running here and all 2 are completed; the speed of 5 passed in is what sets the
    // flag.
    EXPECT_TRUE(row.isRunning) << "a speed alone marks a folder running";
    // The target directory id is still 42, so the share id alone takes the cloud link away.
    up.rootShareId = QStringLiteral("s1");
    EXPECT_FALSE(uploadGroupItem(QStringLiteral("g"), up, 0, kNow).cloudDirectoryId) << "shared folders open nothing";

    czk::DownloadGroupStats down = downloads(3, 0, 0, 0, 0, 3, 0, 3, 3, 0);
    // The helper always fills in a name, so it is removed here to reach the fallback.
    down.groupName.reset();
    down.firstRealDest = QStringLiteral("/dl/照片/2024/x.jpg");
    down.firstRealRelDepth = 3;
    // The two dates differ so that the choice shows: the oldest of all members is 60 seconds back,
    // the oldest real one 30, and the row must take the second.
    down.minAddedAll = czk::ReferenceDate(kNow.addingSeconds(-60));
    down.minAddedReal = czk::ReferenceDate(kNow.addingSeconds(-30));
    down.placeholderError = czk::UserText(QStringLiteral("列表中断"));
    down.memberError = czk::UserText(QStringLiteral("成员失败"));
    std::optional<double> floor;
    row = downloadGroupItem(QStringLiteral("g"), down, 0, kNow, floor);
    EXPECT_EQ(row.fileName, QStringLiteral("文件夹"));
    EXPECT_EQ(row.addedAt, down.minAddedReal) << "with real members, the first of theirs";
    EXPECT_EQ(row.directory, QStringLiteral("/dl"));
    // Depth 3 strips 照片, 2024 and x.jpg from the path, so the row shows and reveals the folder
    // that contains the download.
    EXPECT_EQ(row.revealPath, QStringLiteral("/dl"));
    EXPECT_EQ(czk::UserText::worded(row.errorMessage), QStringLiteral("列表中断")) << "the listing's error comes first";

    // With a placeholder and no real file, there is no member path to cut down. The placeholder's
    // own destination and date are used unchanged, and there is nothing to reveal yet.
    down = downloads(1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    down.placeholderDest = QStringLiteral("/dl/照片");
    down.placeholderAdded = kNow.addingSeconds(-5);
    row = downloadGroupItem(QStringLiteral("g"), down, 0, kNow, floor);
    EXPECT_EQ(row.directory, QStringLiteral("/dl/照片"));
    EXPECT_EQ(row.addedAt, kNow.addingSeconds(-5));
    EXPECT_FALSE(row.revealPath);
}

TEST(TransferRows, ADownloadFolderBarNeverMovesBackwards)
{
    czk::DownloadGroupStats s = downloads(10, 0, 5, 2, 0, 3, 0, 10, 3, 2);
    s.totalBytes = 1000;
    s.doneBytes = 600;
    // Kept across the calls below on purpose, as the caller would keep it between refreshes of one
    // folder.
    std::optional<double> floor;
    EXPECT_EQ(downloadGroupItem(QStringLiteral("g"), s, 0, kNow, floor).displayProgress, 0.6);
    s.totalBytes = 1500; // more files became known
    // The bytes now give 600 of 1500, or 0.4, but the floor of 0.6 from the previous call holds
    // the bar in place.
    EXPECT_EQ(downloadGroupItem(QStringLiteral("g"), s, 0, kNow, floor).displayProgress, 0.6);
    EXPECT_EQ(floor, 0.6);

    s.preparingCount = 1;
    TransferItem listing = downloadGroupItem(QStringLiteral("g"), s, 0, kNow, floor);
    EXPECT_FALSE(listing.displayProgress);
    // The row itself still knows its bytes, so progress() gives 600 / 1500 = 0.4 while
    // displayProgress is empty.
    EXPECT_EQ(listing.progress(), 0.4) << "without a floor the bar falls back to the bytes";
    EXPECT_EQ(floor, 0.6) << "listing leaves the floor alone";

    s = downloads(10, 0, 0, 0, 0, 10, 0, 10, 10, 0);
    s.totalBytes = 1000;
    s.doneBytes = 10; // a completed group is full whatever its bytes say
    // The bytes alone would give 10 / 1000 = 0.01; ten completed of ten members override them and
    // lift the floor to 1.
    EXPECT_EQ(downloadGroupItem(QStringLiteral("g"), s, 0, kNow, floor).displayProgress, 1.0);
    EXPECT_EQ(floor, 1.0);

    s = downloads(1, 0, 1, 0, 0, 0, 0, 1, 0, 0);
    s.totalBytes = 100;
    s.doneBytes = 250; // over-counted bytes stay within the bar
    // The floor is at 1.0 from the completed group and would give the expected answer by itself.
    // Clearing it makes the check depend on 250 / 100 = 2.5 being cut down to 1.
    floor.reset();
    EXPECT_EQ(downloadGroupItem(QStringLiteral("g"), s, 0, kNow, floor).displayProgress, 1.0);
}

// The size of 10 MiB is chosen for the part test, where parts of 4 MiB leave a shorter last one.
// There is no share id and the target is set, so a completed task made here can open its cloud
// folder.
czk::UploadTaskState uploadTask(UpStatus status)
{
    czk::UploadTaskState t;
    t.id = QStringLiteral("U1");
    t.fileName = QStringLiteral("a.bin");
    t.sourcePath = QStringLiteral("/home/u/a.bin");
    t.targetDirectoryId = QStringLiteral("77");
    t.status = status;
    t.totalBytes = 10 * MiB;
    return t;
}

TEST(TransferRows, SingleRowsFollowTheirStatus)
{
    struct Case {
        UpStatus up;
        const char *upLabel;
        TransferGroup group;
    } const upCases[] = {
        {UpStatus::preparing, "创建目录结构中", TransferGroup::active},
        {UpStatus::waiting, "排队中", TransferGroup::active},
        {UpStatus::hashing, "计算SHA1", TransferGroup::active},
        {UpStatus::running, "上传中", TransferGroup::active},
        {UpStatus::paused, "已暂停", TransferGroup::active},
        {UpStatus::failed, "失败", TransferGroup::failed},
        {UpStatus::completed, "已完成", TransferGroup::completed},
    };
    for (const auto &c : upCases) {
        const TransferItem row = uploadTaskItem(uploadTask(c.up), 0, QStringLiteral("/home/u"));
        SCOPED_TRACE(row.statusLabel.toStdString());
        EXPECT_EQ(row.statusLabel, QString::fromUtf8(c.upLabel));
        EXPECT_EQ(row.group, c.group);
        // Differs from the folder rows above, where a hashing member makes the label say
        // uploading.
        EXPECT_EQ(row.isRunning, c.up == UpStatus::running) << "hashing moves no bytes";
        EXPECT_EQ(row.isPaused, c.up == UpStatus::paused);
        EXPECT_EQ(row.isPreparing, c.up == UpStatus::preparing);
        // The target folder is known from the start, yet the row offers it just for a finished
        // upload.
        EXPECT_EQ(row.cloudDirectoryId.has_value(), c.up == UpStatus::completed);
    }

    czk::UploadTaskState done = uploadTask(UpStatus::completed);
    done.shareId = QStringLiteral("s");
    EXPECT_FALSE(uploadTaskItem(done, 0, {}).cloudDirectoryId) << "went to a shared folder";
    // Undone before the next check, so that the empty target alone explains the missing link.
    done.shareId.reset();
    done.targetDirectoryId.clear();
    EXPECT_FALSE(uploadTaskItem(done, 0, {}).cloudDirectoryId) << "no target folder";

    czk::DownloadTaskState d;
    d.id = QStringLiteral("pc1");
    d.destinationPath = QStringLiteral("/dl/a.mkv");
    // Goes through all the statuses with the same destination path, which shows that the path to
    // reveal depends on completion and not on a path being known.
    for (DownStatus s : {DownStatus::preparing, DownStatus::waiting, DownStatus::running, DownStatus::paused,
                         DownStatus::failed, DownStatus::completed}) {
        d.status = s;
        const TransferItem row = downloadTaskItem(d, 0, QStringLiteral("/dl"));
        EXPECT_EQ(row.revealPath.has_value(), s == DownStatus::completed);
        EXPECT_EQ(row.group, transferGroupOf(s));
        EXPECT_FALSE(row.cloudDirectoryId);
    }
    // A running task whose tries are put off says so, and when it goes on; a paused one does not.
    const QDateTime nextTry(QDate(2026, 1, 2), QTime(10, 20, 30));
    d.status = DownStatus::running;
    const QString waiting = downloadTaskItem(d, 0, QStringLiteral("/dl"), nextTry).statusLabel;
    EXPECT_TRUE(waiting.contains(QStringLiteral("10:20:30"))) << waiting.toStdString();
    // The same task without a next try must read differently, so the time is not part of the
    // ordinary running label.
    EXPECT_NE(waiting, downloadTaskItem(d, 0, QStringLiteral("/dl")).statusLabel);
    // A running task whose server sends nothing says so and reads no speed; a put-off try is
    // what it waits for when it has one.
    const TransferItem silent = downloadTaskItem(d, 4096, QStringLiteral("/dl"), std::nullopt, true);
    EXPECT_EQ(silent.statusLabel, QStringLiteral("等待服务器响应"));
    EXPECT_TRUE(silent.isAwaitingServer);
    EXPECT_EQ(silent.speed, 0) << "the speed's average still holds the last bytes";
    // With both a put-off try and a silent server, the label is the same as with the put-off try
    // alone.
    EXPECT_EQ(downloadTaskItem(d, 0, QStringLiteral("/dl"), nextTry, true).statusLabel, waiting);
    // Neither a next try nor a silent server may show through once the task is paused: the label
    // is the plain one and the awaiting flag stays off, although the caller still passes true.
    d.status = DownStatus::paused;
    EXPECT_EQ(downloadTaskItem(d, 0, QStringLiteral("/dl"), nextTry).statusLabel, QStringLiteral("已暂停"));
    EXPECT_EQ(downloadTaskItem(d, 0, QStringLiteral("/dl"), std::nullopt, true).statusLabel, QStringLiteral("已暂停"));
    EXPECT_FALSE(downloadTaskItem(d, 0, QStringLiteral("/dl"), std::nullopt, true).isAwaitingServer);
    EXPECT_EQ(downloadStatusKey(DownStatus::preparing), QStringLiteral("正在计算文件列表"));
    EXPECT_EQ(downloadStatusKey(DownStatus::running), QStringLiteral("下载中"));
    // A default row has a total of 0, so the division by the size has to be avoided.
    EXPECT_EQ(TransferItem{}.progress(), 0) << "no size draws an empty bar";
}

TEST(TransferRows, MultipartUploadsShowOneBlockPerPart)
{
    czk::UploadTaskState t = uploadTask(UpStatus::running);
    // The task has a size and a running status, but without a part size there is nothing to divide
    // it by.
    EXPECT_TRUE(uploadPartBlocks(t, 100).isEmpty()) << "no resume state, no parts";
    czk::MultipartResumeState resume;
    resume.partSize = 4 * MiB;
    // Part numbers start at 1 here while block indexes start at 0, so part 1 completes blocks[0].
    resume.parts = {{1, QStringLiteral("\"e1\"")}};
    t.resume = resume;
    // One finished part accounts for 4 MiB; the 1 MiB beyond it belongs to the part being sent.
    t.sentBytes = 5 * MiB;
    const QList<TransferBlock> blocks = uploadPartBlocks(t, 100);
    // 10 MiB in parts of 4 MiB rounds up to 3 blocks of 4, 4 and 2 MiB. The first part not yet
    // finished takes the spare 1 MiB and the whole speed of 100, and the one after it waits at
    // zero.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0], (TransferBlock{0, QStringLiteral("分块 1"), 0, 4 * MiB, 4 * MiB, State::completed}));
    EXPECT_EQ(blocks[1], (TransferBlock{1, QStringLiteral("分块 2"), 100, 1 * MiB, 4 * MiB, State::running}));
    EXPECT_EQ(blocks[2], (TransferBlock{2, QStringLiteral("分块 3"), 0, 0, 2 * MiB, State::waiting}));

    t.status = UpStatus::paused;
    EXPECT_EQ(uploadPartBlocks(t, 100)[1].state, State::waiting) << "only a running task has a running part";
    // A part size of zero must give no blocks, since the number of parts comes from dividing by
    // it.
    t.resume->partSize = 0;
    EXPECT_TRUE(uploadPartBlocks(t, 100).isEmpty());
}

TEST(TransferRows, SegmentsShowTheirConnectionsAndAnEmptyRangeNeverCompletes)
{
    czk::DownloadTaskState t;
    t.id = QStringLiteral("pc1");
    EXPECT_TRUE(downloadSegmentBlocks(t, {}, {}).isEmpty());
    // Each segment is index, first byte, last byte and bytes received, with the last byte
    // included: 0 to 99 holds 100 bytes. The range 300 to 299 is therefore empty, and its 0
    // received bytes equal its size of 0.
    t.segments = QList<czk::DownloadSegment>{{0, 0, 99, 100}, {1, 100, 199, 40}, {2, 200, 299, 0}, {3, 300, 299, 0}};
    // A segment's speed is keyed by task id, "#" and segment index. The entry under the bare id
    // belongs to the whole task, and its 9999 must not turn up on a segment.
    const QMap<QString, qint64> speeds{{QStringLiteral("pc1#1"), 512}, {QStringLiteral("pc1"), 9999}};
    // The set names the segments that have a connection now. Segment 1 is in it and runs at 512;
    // segment 2 has the same size but is not listed, so it waits.
    const QList<TransferBlock> blocks = downloadSegmentBlocks(t, {1}, speeds);
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(blocks[0], (TransferBlock{0, QStringLiteral("链接 1"), 0, 100, 100, State::completed}));
    EXPECT_EQ(blocks[1], (TransferBlock{1, QStringLiteral("链接 2"), 512, 40, 100, State::running}));
    EXPECT_EQ(blocks[2], (TransferBlock{2, QStringLiteral("链接 3"), 0, 0, 100, State::waiting}));
    // Received equals size here, so comparing the two alone would call it completed; an empty
    // range has to stay waiting.
    EXPECT_EQ(blocks[3], (TransferBlock{3, QStringLiteral("链接 4"), 0, 0, 0, State::waiting}));
}

TEST(TransferRows, FolderMembersShowOneBlockEachByPathOrName)
{
    // Members start out empty, so each one sets just what its check needs. The second and third
    // have no relative path and fall back to the file name.
    QList<czk::DownloadTaskState> members(3);
    members[0].id = QStringLiteral("a");
    members[0].fileName = QStringLiteral("a.txt");
    members[0].relativePath = QStringLiteral("sub/a.txt");
    members[0].status = DownStatus::running;
    members[0].receivedBytes = 3;
    members[0].totalBytes = 9;
    members[1].fileName = QStringLiteral("b.txt");
    members[1].status = DownStatus::preparing;
    members[2].fileName = QStringLiteral("c.txt");
    members[2].status = DownStatus::failed;
    // Speeds are looked up by member id, so the 7 goes to the member with id a and to no other.
    const auto blocks = downloadMemberBlocks(members, {{QStringLiteral("a"), 7}});
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0], (TransferBlock{0, QStringLiteral("sub/a.txt"), 7, 3, 9, State::running}));
    EXPECT_EQ(blocks[1].label, QStringLiteral("b.txt"));
    // Blocks have no state of their own for preparing, so such a member shows as waiting.
    EXPECT_EQ(blocks[1].state, State::waiting);
    EXPECT_EQ(blocks[2].state, State::failed);

    QList<czk::UploadTaskState> ups(2);
    ups[0].status = UpStatus::hashing;
    ups[1].status = UpStatus::completed;
    const auto upBlocks = uploadMemberBlocks(ups, {});
    // Hashing shows as waiting in a member's block, although the folder's label counts it as
    // uploading.
    EXPECT_EQ(upBlocks[0].state, State::waiting);
    EXPECT_EQ(upBlocks[1].state, State::completed);
}

TEST(TransferRows, PathsLoseTheirLastComponents)
{
    // A slash at the end is not a component of its own, so /a/b/ less one gives /a. An absolute
    // path stops at the root however many are asked for: /a less 5 is still /. A relative path can
    // run out and become empty, a missing path gives an empty string, and a count of zero or below
    // leaves the path as it is.
    struct Case {
        std::optional<QString> path;
        qint64 count;
        const char *expected;
    } const cases[] = {
        {std::nullopt, 1, ""},
        {QStringLiteral("/a/b/c.txt"), 1, "/a/b"},
        {QStringLiteral("/a/b/c.txt"), 2, "/a"},
        {QStringLiteral("/a/b/"), 1, "/a"},
        {QStringLiteral("/a"), 1, "/"},
        {QStringLiteral("/a"), 5, "/"},
        {QStringLiteral("a.txt"), 1, ""},
        {QStringLiteral("/a/b"), 0, "/a/b"},
        {QStringLiteral("/a/b"), -1, "/a/b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stripLastPathComponents(c.path, c.count), QString::fromUtf8(c.expected))
            << c.path.value_or(QStringLiteral("<none>")).toStdString() << " - " << c.count;

    EXPECT_EQ(transferGroupFromRaw(QStringLiteral("failed")), TransferGroup::failed);
    // The raw names are matched with their case, and an unknown one gives no group instead of a
    // default.
    EXPECT_FALSE(transferGroupFromRaw(QStringLiteral("Failed")));
}

} // namespace
} // namespace quorvel::test
