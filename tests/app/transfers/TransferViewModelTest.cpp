/*
 * Checks how the transfer view model turns engine tasks into rows, counts, selection and actions,
 * and follows real downloads from their first bytes to deletion or to the desktop's file manager.
 * Tasks enter the engines first, refresh() then lets the model rebuild its rows, and kind, group,
 * sort order and search decide what is read back. Actions run the other way, from the model into
 * the engines, so a check may look at the engine's tasks at once and at the rows after another
 * refresh(). Tests that need bytes from the service also wait in real time.
 */
#include "tests/app/transfers/TransferFixture.h"
#include "tests/app/chrome/FakeDesktopServices.h"

#include "CoreZarnKit/download/DownloadPaths.h"
#include "Quorvel/foundation/ui/Workspace.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

namespace quorvel::test {
namespace {

using DownStatus = czk::DownloadTaskState::Status;
using UpStatus = czk::UploadTaskState::Status;
using SortKey = TransferViewModel::SortKey;

class TransferViewModelTest : public TransferModelTest {};

TEST(TransferRefreshDelay, GrowsWithTheWorkQueued)
{
    // The values sit on both sides of each step: 300 still waits 0.25 s and 301 waits 0.5 s, 999
    // and 1000 part 0.5 from 1, 4999 and 5000 part 1 from 2.
    const std::pair<qint64, double> cases[] = {{0, 0.25},   {300, 0.25}, {301, 0.5}, {999, 0.5},
                                               {1000, 1.0}, {4999, 1.0}, {5000, 2.0}};
    for (auto [pending, delay] : cases)
        EXPECT_EQ(TransferViewModel::refreshDelay(pending), delay) << pending;
}

TEST_F(TransferViewModelTest, EngineNoticesCoalesceIntoOneRefreshPerWindow)
{
    QList<czk::DownloadTaskState> tasks;
    for (int i = 0; i < 301; ++i)
        tasks << download(QStringLiteral("d%1").arg(i), DownStatus::paused, i);
    int refreshes = 0;
    QObject::connect(m_model.get(), &TransferViewModel::refreshed, [&] { ++refreshes; });
    m_modelClock->clearSleepLog();
    // Three notices arrive before settle() runs. Removing d0 leaves 300 tasks, which alone would
    // mean 0.25 s, so the single 0.5 s entry also shows that the window keeps the length taken at
    // the load and is not started again by later notices.
    loadDownloads(tasks);
    downloads().pause(QStringList{QStringLiteral("d1")});
    downloads().remove(QStringList{QStringLiteral("d0")});
    settle();
    EXPECT_EQ(m_modelClock->sleepLog(), std::vector<double>{0.5}) << "301 pending wait half a second, once";
    m_modelClock->advance(0.49);
    settle();
    EXPECT_EQ(refreshes, 0);
    m_modelClock->advance(0.01);
    settle();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(m_model->badgeCount(), 300) << "the badge follows the refresh";
    m_model->setKind(TransferKind::download);
    EXPECT_EQ(m_model->items().size(), 300);

    // A model gone before its refresh fires leaves nothing behind.
    downloads().remove(QStringList{QStringLiteral("d1")});
    // Without a refresh pending, destroying the model would prove nothing.
    ASSERT_TRUE(m_model->refreshScheduled());
    m_model.reset();
    refresh();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TransferViewModelTest, RowsHoldOneRowPerTaskAndFolderEvenFromAStoreHoldingAnIdTwice)
{
    for (bool damaged : {false, true}) {
        czk::DownloadTaskState paused = download(QStringLiteral("p"), DownStatus::paused, 1);
        QList<czk::DownloadTaskState> tasks{download(QStringLiteral("w"), DownStatus::waiting, 2), paused,
                                            download(QStringLiteral("m"), DownStatus::running, 3, QStringLiteral("G")),
                                            download(QStringLiteral("done"), DownStatus::completed, 4)};
        if (damaged)
            tasks << paused;
        loadDownloads(tasks);
        refresh();
        m_model->setKind(TransferKind::download);
        m_model->setGroup(TransferGroup::active);
        QStringList ids;
        for (const TransferItem &row : m_model->items())
            ids << row.id;
        // Both rounds give three rows: m is shown through its folder G, the finished task belongs
        // to another group, and the second p adds nothing. The order agrees with the numbers 1, 2,
        // 3 given to the tasks.
        EXPECT_EQ(ids, (QStringList{"p", "w", "G"})) << "damaged " << damaged;
    }
}

TEST_F(TransferViewModelTest, SortOrdersAreRememberedPerSubList)
{
    loadDownloads({download(QStringLiteral("b10"), DownStatus::failed, 2),
                   download(QStringLiteral("b9"), DownStatus::failed, 1),
                   download(QStringLiteral("c"), DownStatus::completed, 1),
                   download(QStringLiteral("d"), DownStatus::completed, 2)});
    refresh();
    m_model->setKind(TransferKind::download);
    m_model->setGroup(TransferGroup::failed);
    EXPECT_EQ(visibleIds(), (QStringList{QStringLiteral("b10"), QStringLiteral("b9")})) << "newest first";
    // As plain text b10 would come before b9, because 1 sorts before 9. Rising order by name has
    // to compare 10 with 9 as numbers, which puts b9 first.
    m_model->setSortOrder({SortKey{SortKey::Field::fileName, true}});
    EXPECT_EQ(visibleIds(), (QStringList{QStringLiteral("b9"), QStringLiteral("b10")})) << "numbers by value";
    m_model->setSelection({QStringLiteral("b9")});

    // Changing the group drops the selection and shows the other list in its default order. The
    // name order set for the failed list must not carry over, and has to be back when that list
    // returns.
    m_model->setGroup(TransferGroup::completed);
    EXPECT_TRUE(m_model->selection().isEmpty());
    EXPECT_EQ(m_model->sortOrder(), TransferViewModel::defaultSortOrder(TransferGroup::completed));
    EXPECT_EQ(visibleIds(), (QStringList{QStringLiteral("d"), QStringLiteral("c")}));
    m_model->setGroup(TransferGroup::failed);
    EXPECT_EQ(m_model->sortOrder(), (TransferViewModel::SortOrder{SortKey{SortKey::Field::fileName, true}}));
    EXPECT_EQ(visibleIds(), (QStringList{QStringLiteral("b9"), QStringLiteral("b10")}));

    m_model->setSelection({QStringLiteral("b9")});
    // Download is already the kind shown, so an early return for an unchanged value would leave b9
    // selected.
    m_model->setKind(TransferKind::download);
    EXPECT_TRUE(m_model->selection().isEmpty()) << "setting the shown tab again still clears the selection";
}

TEST_F(TransferViewModelTest, SearchMatchesNamesAndFolderNamesWithoutChangingCounts)
{
    const QString group = QStringLiteral("G1");
    // The active rows are xABy, other and the folder G1, which makes 3. m2 is finished, but its
    // folder still has the paused m1.
    loadDownloads({download(QStringLiteral("xABy"), DownStatus::paused, 1),
                   download(QStringLiteral("other"), DownStatus::paused, 2),
                   download(QStringLiteral("m1"), DownStatus::paused, 3, group),
                   download(QStringLiteral("m2"), DownStatus::completed, 4, group)});
    refresh();
    m_model->setKind(TransferKind::download);
    EXPECT_EQ(m_model->count(TransferGroup::active), 3);
    // Case is ignored, so ab finds xABy. The folder's id G1 holds no ab, so its row has to match
    // by a name.
    m_model->setSearch(QStringLiteral("ab"));
    QStringList ids = visibleIds();
    ids.sort();
    EXPECT_EQ(ids, (QStringList{group, QStringLiteral("xABy")}));
    EXPECT_EQ(m_model->count(TransferGroup::active), 3);
    EXPECT_EQ(m_model->count(TransferGroup::completed), 0) << "a folder with work left is one active row";

    m_model->setHoveredTaskId(QStringLiteral("other"));
    EXPECT_TRUE(std::none_of(m_model->items().begin(), m_model->items().end(),
                             [](const TransferItem &row) { return row.isHovered; }))
        << "a hovered row hidden by the search marks nothing";
    m_model->setHoveredTaskId(group);
    EXPECT_EQ(std::count_if(m_model->items().begin(), m_model->items().end(),
                            [](const TransferItem &row) { return row.isHovered; }),
              1);

    m_model->setSelection({group, QStringLiteral("other")});
    EXPECT_EQ(m_model->selectedVisibleIds(), QStringList{group});
}

TEST_F(TransferViewModelTest, ActiveCountsCountEachUnfinishedFolderOnce)
{
    QList<czk::UploadTaskState> tasks{upload(QStringLiteral("s1"), UpStatus::paused),
                                      upload(QStringLiteral("s2"), UpStatus::waiting),
                                      upload(QStringLiteral("done"), UpStatus::completed)};
    // Folder G gets 10 completed, 5 failed and 985 paused members, a mix that still has to count
    // as one active row.
    for (int i = 0; i < 1000; ++i) {
        const UpStatus status = i < 10 ? UpStatus::completed : (i < 15 ? UpStatus::failed : UpStatus::paused);
        tasks << upload(QStringLiteral("f%1").arg(i), status, QStringLiteral("G"));
    }
    loadUploads(tasks);
    // s1, s2 and G make 3. The flag picks downloads when true and uploads when false. This count
    // is asked for before refresh(), whereas the badge is read after it.
    EXPECT_EQ(m_model->activeCount(false), 3);
    EXPECT_EQ(m_model->activeCount(true), 0);
    refresh();
    EXPECT_EQ(m_model->badgeCount(), 3);

    // An empty list counts as all completed, while a single unknown id makes the answer false.
    EXPECT_TRUE(m_model->allCompleted({}));
    EXPECT_TRUE(m_model->allCompleted({QStringLiteral("done")}));
    EXPECT_FALSE(m_model->allCompleted({QStringLiteral("done"), QStringLiteral("gone")}));
    EXPECT_FALSE(m_model->allCompleted({QStringLiteral("G")}));
    EXPECT_EQ(m_model->group(QStringLiteral("G"), false), TransferGroup::active);
    EXPECT_FALSE(m_model->group(QStringLiteral("G"), true)) << "no such download";

    // A folder row stands for all its members.
    m_model->pause({QStringLiteral("G")});
    EXPECT_TRUE(env().transferServices().suspendedUploadFolders.contains(QStringLiteral("G")));
    m_model->remove({QStringLiteral("G")});
    // Of 1003 tasks the 1000 members go, which leaves s1, s2 and done; the first two are the
    // active ones.
    EXPECT_EQ(uploads().tasks().size(), 3);
    EXPECT_EQ(m_model->activeCount(false), 2);
}

TEST_F(TransferViewModelTest, PausingAFolderMidListingStopsItAndDeletingItClearsEverything)
{
    // The 400 ms delay keeps the folder listing open long enough to pause it. The answer has an
    // empty list and no next page, so it ends the listing with no files found.
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/files/downfolders");
    slow.json = R"({"state":true,"data":{"root":{"fid":"9007199254740993"},"list":[],"has_next_page":false}})";
    slow.delay = std::chrono::milliseconds(400);
    service().script(slow);
    czk::FileItem folder;
    folder.id = kTransferFolder;
    folder.name = QStringLiteral("文档");
    folder.isFolder = true;
    folder.pickCode = kTransferFolderPickCode;
    m_chooser->answer = m_folder.filePath(QStringLiteral("chosen"));
    env().download(folder);
    ASSERT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kTransferFolder).task);
    refresh();
    m_model->setKind(TransferKind::download);
    ASSERT_EQ(visibleIds(), QStringList{kTransferFolder});
    EXPECT_EQ(m_model->items().first().statusLabel, QStringLiteral("正在计算文件列表…"));

    m_model->pause({kTransferFolder});
    // The folder's entry outlives the pause and loses just its task, which lets resume() start a
    // listing again for the same id.
    EXPECT_FALSE(env().transferServices().driveDownloads.folderEnumerations().at(kTransferFolder).task) << "the listing stops";
    m_model->resume({kTransferFolder});
    ASSERT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kTransferFolder).task) << "and starts again";
    ASSERT_TRUE(waitUntil([&] { return env().transferServices().driveDownloads.folderEnumerations().at(kTransferFolder).finished; }));
    refresh();
    const std::optional<TransferItem> row = m_model->item(kTransferFolder, TransferKind::download);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isPreparing);
    EXPECT_EQ(m_model->progressFloor(kTransferFolder), row->displayProgress);
    // Two empty values would have compared equal above, so this makes sure that a floor is really
    // recorded.
    ASSERT_TRUE(m_model->progressFloor(kTransferFolder));

    m_model->setSelection({kTransferFolder});
    m_model->remove({kTransferFolder});
    // The listing entry, the progress floor, the selection and the member tasks have to be gone as
    // soon as remove() returns; the row is checked after the next refresh.
    EXPECT_FALSE(env().transferServices().driveDownloads.folderEnumerations().contains(kTransferFolder));
    EXPECT_FALSE(m_model->progressFloor(kTransferFolder));
    EXPECT_TRUE(m_model->selection().isEmpty());
    EXPECT_TRUE(std::none_of(downloads().taskList().begin(), downloads().taskList().end(),
                             [&](const czk::DownloadTaskState &t) { return t.groupId == kTransferFolder; }));
    refresh();
    EXPECT_TRUE(m_model->items().isEmpty());
}

TEST_F(TransferViewModelTest, ActionsOnNothingOrVanishedIdsDoNothing)
{
    loadDownloads({download(QStringLiteral("a"), DownStatus::paused), download(QStringLiteral("b"), DownStatus::completed)});
    refresh();
    m_model->setKind(TransferKind::download);
    m_model->pause({});
    m_model->resume({QStringLiteral("gone")});
    m_model->remove({QStringLiteral("gone")});
    EXPECT_EQ(downloads().taskList().size(), 2);
    EXPECT_FALSE(m_model->item(QStringLiteral("gone"), TransferKind::download));
    m_model->clearCompleted();
    EXPECT_EQ(downloads().taskList().size(), 1);
    m_model->resumeAll();
    EXPECT_NE(downloads().task(QStringLiteral("a"))->status, DownStatus::paused);
    m_model->pauseAll();
    EXPECT_EQ(downloads().task(QStringLiteral("a"))->status, DownStatus::paused);
}

TEST_F(TransferViewModelTest, FinishedRowsLeadToTheirFileOrFolder)
{
    czk::DownloadTaskState done = download(QStringLiteral("done"), DownStatus::completed);
    czk::DownloadTaskState member = download(QStringLiteral("m"), DownStatus::completed, 1, QStringLiteral("G"));
    // With neither a destination path nor a relative path, nothing tells where folder G lies, so
    // its finished row has no place to open.
    member.destinationPath.clear();
    member.relativePath.reset();
    loadDownloads({done, member, download(QStringLiteral("open"), DownStatus::paused)});
    refresh();
    m_model->setKind(TransferKind::download);
    m_model->openRow(QStringLiteral("done"));
    EXPECT_EQ(m_workspace->revealed, QStringList{done.destinationPath});
    m_model->openRow(QStringLiteral("open"));
    m_model->openRow(QStringLiteral("G"));
    m_model->openRow(QStringLiteral("gone"));
    EXPECT_EQ(m_workspace->revealed.size(), 1) << "unfinished rows, an empty folder text and vanished ids open nothing";
    // The task is completed in the store, but no file was ever written. openRow() still handed the
    // path to the workspace above, whereas openFinishedRow() answers false.
    EXPECT_FALSE(m_model->openFinishedRow(QStringLiteral("done"))) << "the file is not on disk";

    // A finished upload leads to a directory in the drive: the model signals the directory's id
    // and the workspace is not involved.
    QSignalSpy opened(m_model.get(), &TransferViewModel::openUploadedDirectory);
    czk::UploadTaskState up = upload(QStringLiteral("u"), UpStatus::completed);
    up.targetDirectoryId = QStringLiteral("77");
    loadUploads({up});
    m_model->setKind(TransferKind::upload);
    m_model->openRow(QStringLiteral("u"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("77"));
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

// A drive file downloaded through the composition root's engine while the stand-in paces its
// bytes: the row shows a speed and a growing percentage, pausing ends its connections, resuming
// asks for the ranges after the bytes held, and deleting it removes the partial file.
class PacedDownloadTest : public TransferModelTest {
protected:
    // TearDown runs even when an ASSERT ended the test early, so the pace is back at 0 in either
    // case, before the base fixture takes its own parts down.
    void TearDown() override
    {
        service().testControl("POST", QStringLiteral("cdn.zarncdn.example"), QStringLiteral("/__test/cdn/filepace"),
                              R"({"pace": 0})");
        TransferModelTest::TearDown();
    }
    // Runs the engine's second ticks until the condition holds (at most 20 s of real time).
    bool runUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(20'000);
        // The condition is tested first, so one that already holds costs no tick. A round gives
        // network traffic 50 ms of real time and moves the engine's clock by a whole second, so
        // the 20 s cover at most about 400 engine seconds.
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
            m_transferClock->advance(1);
            settle();
        }
        return true;
    }
    // Takes a fresh copy on each call. These tests start a single download, so the first task is
    // the one meant, and an empty result means that it has not begun or is deleted.
    std::optional<czk::DownloadTaskState> task()
    {
        const auto tasks = downloads().tasks();
        return tasks.isEmpty() ? std::nullopt : std::optional(tasks.first());
    }
    // The first byte each request for the drive file's bytes asked for, from the `from`th on.
    std::vector<qint64> rangeStarts(size_t from) const
    {
        std::vector<qint64> starts;
        std::vector<LoggedRequest> bytes;
        for (const auto &r : service().requests()) {
            if (r.path.startsWith(QStringLiteral("/file/")))
                bytes.push_back(r);
        }
        for (size_t i = from; i < bytes.size(); ++i) {
            const QByteArray range = bytes[i].header("Range");
            // For bytes=1048576-2097151 the dash is at position 13, and the 13 - 6 = 7 characters
            // from position 6 give 1048576. A request without a Range header asks for the whole
            // file and counts as starting at 0.
            starts.push_back(range.startsWith("bytes=") ? range.mid(6, range.indexOf('-') - 6).toLongLong() : 0);
        }
        return starts;
    }
    size_t byteRequests() const { return rangeStarts(0).size(); }
};

TEST_F(PacedDownloadTest, ShowsItsSpeedPausesResumesFromTheBytesHeldAndIsDeleted)
{
    // The pace has to be set before the download starts, or the file could be complete before the
    // test looks at it.
    service().testControl("POST", QStringLiteral("cdn.zarncdn.example"), QStringLiteral("/__test/cdn/filepace"),
                          R"({"pace": 262144})");
    czk::FileItem file;
    file.id = QStringLiteral("9007199254741014");
    file.name = QStringLiteral("照片备份.zip");
    file.pickCode = QStringLiteral("pc54741014");
    file.size = 52'428'800;
    env().download(file);
    m_model->setKind(TransferKind::download);

    ASSERT_TRUE(runUntil([&] { return task() && task()->receivedBytes > 0 && downloads().totalSpeed() > 0; }));
    refresh();
    ASSERT_EQ(m_model->items().size(), 1);
    const TransferItem first = m_model->items().first();
    EXPECT_TRUE(first.isRunning);
    EXPECT_GT(first.speed, 0);
    const QString id = first.id;
    // 65536 of 52,428,800 bytes are 0.125 percent, a gain that shows in a fraction even where a
    // whole percent would not move.
    ASSERT_TRUE(runUntil([&] { return task()->receivedBytes > first.doneBytes + 65536; }));
    refresh();
    EXPECT_GT(m_model->items().first().progress(), first.progress()) << "the percentage grows";

    m_model->pause({id});
    // Connections may end after pause() has returned. The bytes held are read once none is left,
    // as a late answer could still raise them.
    ASSERT_TRUE(runUntil([&] { return downloads().activeRequestCount(id) == 0; })) << "its connections end";
    refresh();
    EXPECT_TRUE(m_model->items().first().isPaused);
    const qint64 held = task()->receivedBytes;
    // With nothing held, resuming from 0 would be right and the range check below would mean
    // nothing.
    ASSERT_GT(held, 0);
    // Worked out now, because the task and its path are gone after the removal.
    const QString part = czk::DownloadPaths::partialPath(task()->destinationPath);
    EXPECT_TRUE(QFileInfo::exists(part));

    // Taken before resume(), so the starts read below belong to the new requests and not to the
    // first run.
    const size_t before = byteRequests();
    m_model->resume({id});
    ASSERT_TRUE(runUntil([&] { return byteRequests() > before; }));
    const std::vector<qint64> starts = rangeStarts(before);
    EXPECT_GT(*std::min_element(starts.begin(), starts.end()), 0) << "every range starts after bytes held";

    m_model->remove({id});
    ASSERT_TRUE(runUntil([&] { return !task(); }));
    EXPECT_FALSE(QFileInfo::exists(part)) << "the partial file goes with the task";
}

TEST_F(PacedDownloadTest, AFinishedDownloadIsShownSelectedInTheDesktopFileManager)
{
    FakeFileManager fileManager;
    if (!fileManager.isRegistered())
        GTEST_SKIP() << "no session bus to register a file manager on";
    // The workspace records what it is asked to reveal and here also hands it on to the desktop
    // one, which reaches the fake file manager.
    m_workspace->forward = std::make_shared<DesktopWorkspace>();
    czk::FileItem file;
    file.id = QStringLiteral("9007199254741002");
    file.name = QStringLiteral("file2.txt");
    file.pickCode = QStringLiteral("pc54741002");
    file.size = 120;
    env().download(file);
    ASSERT_TRUE(runUntil([&] { return task() && task()->status == TransferDownStatus::completed; }));
    const QString path = task()->destinationPath;
    ASSERT_TRUE(QFileInfo::exists(path));
    refresh();
    m_model->setKind(TransferKind::download);
    m_model->setGroup(TransferGroup::completed);
    ASSERT_EQ(m_model->items().size(), 1);

    // "打开所在位置" on the row.
    m_model->openRow(m_model->items().first().id);
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shownItems().isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems().front(), QStringList{QUrl::fromLocalFile(path).toString()});
}

} // namespace
} // namespace quorvel::test
