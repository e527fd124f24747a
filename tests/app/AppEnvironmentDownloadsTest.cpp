/*
 * Follows downloads from the call on the environment to the tasks in the download engine, against
 * a scripted demo drive. A file becomes a task at once, with its pick code as the id. A folder
 * first gets a placeholder task while its listing runs; the listing then queues the member files
 * and seals the group, or fails the placeholder. For this reason the folder tests wait for
 * enumerationEnded() before they look at the result. Refusals travel back through a callback to
 * the place that asked, and the failed task stays in the engine's list.
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/LocalFileNames.h"
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/foundation/ui/Destinations.h"

#include <QDir>
#include <QFileInfo>
#include <QWindow>

#include <algorithm>

namespace quorvel::test {
namespace {

// The demo drive's folder "文档": four files and the subfolder "项目 Project" with two more.
const QString kDocuments = QStringLiteral("9007199254740993");
const QString kDocumentsPickCode = QStringLiteral("pc54740993");
const QString kProjectFolder = QStringLiteral("9007199254740996");
// The empty folder "Archive".
const QString kEmptyFolder = QStringLiteral("9007199254740997");

// Starts each test with a restored session and a built environment, and records the extension each
// fly animation was launched with. The helpers look tasks up afresh on each call, so a check sees
// the engine's present state and not an older copy.
class DownloadsTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        env().transferFly().targetRect = QRectF(0, 0, 10, 10);
        env().transferFly().window = [this] { return &m_window; };
        // The recorded extension is empty for a name without one, for several files together and
        // for a folder; only a single file such as "movie.mkv" gives "mkv".
        QObject::connect(&env().transferFly(), &TransferFlyCenter::launched,
                         [this](const QString &extension) { m_flights << extension; });
        // The first fly animation and the first queued task, in order.
        m_chooser->answer = m_folder.filePath(QStringLiteral("chosen"));
    }

    // The id is made different from the pick code ("pcmovie" gives "1pcmovie"), so a lookup by
    // pick code cannot succeed through the file's id.
    static czk::FileItem file(const QString &name, const QString &pickCode, qint64 size = 10)
    {
        czk::FileItem item;
        item.id = QStringLiteral("1") + pickCode;
        item.name = name;
        item.size = size;
        item.pickCode = pickCode;
        item.sha1 = QStringLiteral("ABCDEF");
        return item;
    }
    // The pick code decides how the folder is listed: with one, the dedicated listing is asked;
    // with an empty one or none, the folder is walked through /files.
    static czk::FileItem folder(const QString &name, const QString &id, std::optional<QString> pickCode)
    {
        czk::FileItem item;
        item.id = id;
        item.name = name;
        item.isFolder = true;
        item.pickCode = std::move(pickCode);
        return item;
    }
    czk::DownloadEngine &engine() { return env().downloadEngine(); }
    std::optional<czk::DownloadTaskState> task(const QString &id) { return engine().task(id); }
    // The placeholder has an id of its own, a fixed prefix before the group id. The group id is
    // the id of the folder in the drive.
    std::optional<czk::DownloadTaskState> placeholder(const QString &groupId)
    {
        return task(czk::DownloadTaskState::kFolderPlaceholderPrefix + groupId);
    }
    // The record of an enumeration stays in the map after the end and only its task handle is
    // cleared, so "ended" means a record without a handle. That covers success and failure alike;
    // the record's finished flag tells them apart. A group without a record counts as not ended.
    bool enumerationEnded(const QString &groupId)
    {
        return waitUntil([&] {
            const auto &records = env().transferServices().driveDownloads.folderEnumerations();
            auto it = records.find(groupId);
            return it != records.end() && !it->second.task;
        });
    }
    // Lists the files queued for the group and leaves out its placeholder, so the size of the
    // result is the number of files.
    QStringList memberIds(const QString &groupId)
    {
        QStringList ids;
        for (const auto &t : engine().tasks()) {
            if (t.groupId == groupId && !t.isFolderPlaceholder())
                ids << t.id;
        }
        return ids;
    }

    QStringList m_flights;
    QWindow m_window;
};

TEST_F(DownloadsTest, ASingleItemIsAskedForByItsNameAndQueuedWithItsExtension)
{
    m_defaults->set(QStringLiteral("askDownloadPath"), true);
    env().downloadItems({file(QStringLiteral("movie.mkv"), QStringLiteral("pcmovie"))});
    ASSERT_EQ(m_chooser->questions.size(), 1u);
    EXPECT_EQ(m_chooser->questions[0],
              (FolderChoice{QStringLiteral("选择「movie.mkv」的保存位置"), QStringLiteral("下载到此处"), m_downloads}));
    ASSERT_TRUE(task(QStringLiteral("pcmovie")));
    // The path is the chosen folder plus the file's own name, which shows that the answer to the
    // question was used and not the default download folder.
    EXPECT_EQ(task(QStringLiteral("pcmovie"))->destinationPath, *m_chooser->answer + QStringLiteral("/movie.mkv"));
    EXPECT_EQ(task(QStringLiteral("pcmovie"))->expectedSHA1, QStringLiteral("ABCDEF"));
    EXPECT_EQ(m_flights, QStringList{QStringLiteral("mkv")});

    m_defaults->set(QStringLiteral("askDownloadPath"), false);
    env().download(file(QStringLiteral("README"), QStringLiteral("pcreadme")));
    EXPECT_EQ(task(QStringLiteral("pcreadme"))->destinationPath, m_downloads + QStringLiteral("/README"));
    EXPECT_EQ(m_chooser->questions.size(), 1u) << "without askDownloadPath the download folder is taken";
    EXPECT_EQ(m_flights.last(), QString());
    // An empty selection and a file without a pick code queue nothing, so the count stays at the
    // two tasks made above, pcmovie and pcreadme.
    env().downloadItems({});
    czk::FileItem noCode = file(QStringLiteral("x"), QString());
    noCode.pickCode.reset();
    env().download(noCode);
    EXPECT_EQ(engine().tasks().size(), 2);
}

TEST_F(DownloadsTest, ADownloadRefusedBeforeItStartsIsToldOnceWithTheEnginesReason)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // The engine is told of 20 MB of free space, whatever the machine running the test has.
    engine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(20 * kMegabyte); });
    Destinations &destinations = env().screenServices().destinations;
    QStringList told;
    const auto tell = [&](const czk::UserText &reason) { told << reason.worded(); };
    // Waits until no work is left and then a little longer, so that a second notice for the same
    // refusal would still be caught by the comparison that follows.
    const auto settled = [&] {
        EXPECT_TRUE(waitUntil([&] { return engine().activeWorkTotal() == 0; }));
        settle();
    };

    // 50 MB into 20 MB: the task is made and fails (the transfers list it), and the place that
    // asked hears the engine's own reason.
    destinations.downloadItems({file(QStringLiteral("big.iso"), QStringLiteral("pcbig"), 50 * kMegabyte)}, tell);
    settled();
    EXPECT_EQ(told, QStringList{QStringLiteral("磁盘空间不足")});
    ASSERT_TRUE(task(QStringLiteral("pcbig")));
    EXPECT_EQ(task(QStringLiteral("pcbig"))->status, czk::DownloadTaskState::Status::failed);

    // A selection is one answer, however many of its files are refused; one that downloads
    // says nothing.
    told.clear();
    // Both files are too big for the 20 MB, one with 30 and the other with 40, so two tasks are
    // refused but only one notice may come.
    destinations.downloadItems({file(QStringLiteral("a.iso"), QStringLiteral("pca"), 30 * kMegabyte),
                                file(QStringLiteral("b.iso"), QStringLiteral("pcb"), 40 * kMegabyte)},
                               tell);
    settled();
    EXPECT_EQ(told, QStringList{QStringLiteral("磁盘空间不足")});
    told.clear();
    // The 120 bytes fit, and the pick code is that of a real file of the demo drive, so this one
    // runs to its end.
    destinations.downloadItems({file(QStringLiteral("file2.txt"), QStringLiteral("pc54741002"), 120)}, tell);
    ASSERT_TRUE(waitUntil([&] {
        return task(QStringLiteral("pc54741002"))->status == czk::DownloadTaskState::Status::completed;
    }));
    settle();
    EXPECT_TRUE(told.isEmpty());

    // A folder whose listing fails: its placeholder is refused before any byte.
    script(QStringLiteral("/files"), R"({"state":false,"errNo":50001,"error":"目录不存在"})");
    // Without a pick code the folder is listed through /files, which has just been scripted to
    // fail. The notice joins the engine's wording and the error text of the service.
    destinations.downloadItems({folder(QStringLiteral("文档"), kDocuments, std::nullopt)}, tell);
    ASSERT_TRUE(enumerationEnded(kDocuments));
    settle();
    EXPECT_EQ(told, QStringList{QStringLiteral("文件列表计算失败：目录不存在")});
}

// Every hand-off that starts a download hears its refusal: a file of the list, one whose address
// is resolved as it starts (a shared folder's), and a web link's file, whose size comes only
// with its address.
TEST_F(DownloadsTest, EveryWayToADownloadIsToldItsRefusal)
{
    // With no free space even 4096 bytes are refused. The refusal must come before the transfer,
    // which the check for zero received bytes confirms.
    engine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    Destinations &destinations = env().screenServices().destinations;
    const auto resolved = []() -> QCoro::Task<czk::DownloadInfo> {
        czk::DownloadInfo info;
        info.fileName = QStringLiteral("shared.bin");
        info.fileSize = 4096;
        // Nothing is meant to be fetched from here: a task that got as far as connecting would not
        // end with the disk space message expected below.
        info.url = QUrl(QStringLiteral("http://127.0.0.1:9/never"));
        co_return info;
    };
    const struct {
        const char *name;
        // The id of the task the start is expected to make, so the loop can look it up without
        // knowing which way it was started.
        QString task;
        std::function<void(Destinations::DownloadRefused)> start;
    } cases[] = {
        {"a file", QStringLiteral("pcone"),
         [&](auto told) { destinations.download(file(QStringLiteral("one.bin"), QStringLiteral("pcone"), 4096), told); }},
        {"a resolved file", QStringLiteral("pcshared"),
         [&](auto told) { destinations.downloadResolved(resolved, QStringLiteral("pcshared"), QStringLiteral("shared.bin"), 4096,
                                                        std::nullopt, told); }},
        {"a web link's file", QStringLiteral("pc54741002"),
         [&](auto told) {
             destinations.startWebDownload({kDemoUserId, {{QStringLiteral("pc54741002"), QStringLiteral("file2.txt")}}, {}},
                                           told);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList told;
        c.start([&](const czk::UserText &reason) { told << reason.worded(); });
        // The first notice is awaited, then settle() leaves time for another. Comparing the whole
        // list afterwards proves that there was exactly one.
        ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
        settle();
        EXPECT_EQ(told, QStringList{QStringLiteral("磁盘空间不足")}) << "once";
        ASSERT_TRUE(task(c.task));
        EXPECT_EQ(task(c.task)->status, czk::DownloadTaskState::Status::failed) << "the transfers list it too";
        EXPECT_EQ(task(c.task)->receivedBytes, 0);
    }
}

// Each place that asks for a download tells its refusal in its own notice, and the transfers
// list the failed task: a file of an entry of either media library, and a family share's file,
// whose address is resolved as it starts.
TEST_F(DownloadsTest, EveryPlaceThatAsksForADownloadTellsItsRefusal)
{
    engine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    const ScreenServices screen = env().screenServices();
    // The place (kept while its answer may come), what its notice says, the task it asked for.
    struct Asked {
        std::shared_ptr<QObject> place;
        std::function<QString()> notice;
        QString task;
    };
    // Loads a library entry and asks for its first file. The load has to be complete before
    // files() is read, and an entry without files gives an empty Asked, whose missing place stops
    // the test in the loop below.
    const auto entryFile = [this](std::shared_ptr<MediaDetailModel> entry) {
        run(entry->load(false));
        // EXPECT is used because ASSERT returns without a value, which a function returning Asked
        // cannot do; hence the separate test for an empty list.
        EXPECT_FALSE(entry->files().isEmpty());
        if (entry->files().isEmpty())
            return Asked{};
        entry->downloadAt(0);
        // The notice reads through a plain pointer. The shared pointer in the same Asked keeps the
        // entry alive for as long as the notice can be called.
        return Asked{entry, [entry = entry.get()] { return entry->toastText(); }, entry->files()[0].pickCode};
    };
    const struct {
        const char *name;
        std::function<Asked()> ask;
    } places[] = {
        {"an audio library entry", [&] { return entryFile(std::make_shared<ListenDetailViewModel>(screen, 101, QString(), QUrl(), false)); }},
        {"a video library entry", [&] { return entryFile(std::make_shared<WatchDetailViewModel>(screen, 201, QString(), QUrl(), false)); }},
        {"a family share",
         [&] {
             czk::FamilyShareItem item;
             item.shareId = QStringLiteral("800001");
             item.shareFid = QStringLiteral("810001");
             item.fileName = QStringLiteral("家庭相册");
             item.shareKind = czk::FamilyShareKind::others;
             auto share = std::make_shared<FamilyShareDetailViewModel>(env().familyShareServices(), item);
             run(share->loadFiles());
             // The file is found by its name, so the test does not depend on where the share lists
             // it. Its pick code becomes the id of the task to look for.
             const auto song = std::find_if(share->files().cbegin(), share->files().cend(),
                                            [](const czk::ShareDetailFile &f) { return f.name == QStringLiteral("song.mp3"); });
             EXPECT_NE(song, share->files().cend());
             if (song == share->files().cend())
                 return Asked{};
             share->download(*song);
             return Asked{share, [share = share.get()] { return share->toastText(); }, song->pickCode};
         }},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        const Asked asked = place.ask();
        ASSERT_TRUE(asked.place);
        // The notice appears only after the engine has refused the task, so its text is awaited
        // before it is compared.
        ASSERT_TRUE(waitUntil([&] { return !asked.notice().isEmpty(); }));
        EXPECT_EQ(asked.notice(), QStringLiteral("磁盘空间不足"));
        ASSERT_TRUE(task(asked.task));
        EXPECT_EQ(task(asked.task)->status, czk::DownloadTaskState::Status::failed) << "the transfers list it too";
        EXPECT_EQ(task(asked.task)->receivedBytes, 0);
    }
}

TEST_F(DownloadsTest, AWebRequestIsCountedAndItsNamesMadeSafe)
{
    m_defaults->set(QStringLiteral("askDownloadPath"), true);
    czk::WebDownloadScheme::Request request;
    // One name with forbidden characters, one of dots only, one missing and one of blanks only.
    // Together with the folder they make the 5 items the question counts.
    request.files = {{QStringLiteral("pcweb1"), QStringLiteral("a/b:c ")},
                     {QStringLiteral("pcweb2"), QStringLiteral("..")},
                     {QStringLiteral("pcweb3"), std::nullopt},
                     {QStringLiteral("pcweb4"), QStringLiteral("   ")}};
    request.folders = {{kEmptyFolder, QStringLiteral("pc54740997"), QStringLiteral("...")}};
    // An answer without a value is a cancelled question. The same request is then sent again with
    // an answer, so its first round must have left nothing behind.
    m_chooser->answer.reset();
    env().startWebDownload(request);
    ASSERT_EQ(m_chooser->questions.size(), 1u);
    EXPECT_EQ(m_chooser->questions[0].message, QStringLiteral("选择 5 个项目的保存位置"));
    EXPECT_TRUE(engine().tasks().isEmpty()) << "a cancelled question queues nothing";

    m_chooser->answer = m_folder.filePath(QStringLiteral("web"));
    env().startWebDownload(request);
    // "/" and ":" each become "_" and the blank at the end goes, so "a/b:c " gives "a_b_c". The
    // other three names leave nothing usable, and the pick code takes their place.
    EXPECT_EQ(task(QStringLiteral("pcweb1"))->fileName, QStringLiteral("a_b_c"));
    EXPECT_EQ(task(QStringLiteral("pcweb2"))->fileName, QStringLiteral("pcweb2"));
    EXPECT_EQ(task(QStringLiteral("pcweb3"))->fileName, QStringLiteral("pcweb3"));
    EXPECT_EQ(task(QStringLiteral("pcweb4"))->fileName, QStringLiteral("pcweb4"));
    // A web request carries no sizes, so the total is 0 at first. The name is still to be resolved
    // even for pcweb1, which came with one.
    EXPECT_TRUE(task(QStringLiteral("pcweb1"))->needsNameResolution);
    EXPECT_EQ(task(QStringLiteral("pcweb1"))->totalBytes, 0);
    ASSERT_TRUE(placeholder(kEmptyFolder));
    EXPECT_EQ(placeholder(kEmptyFolder)->fileName, kEmptyFolder) << "a folder named with dots is named by its cid";
    EXPECT_EQ(m_flights, (QStringList{QString(), QString()})) << "one for the files, one for the folder";
    // The local folder is checked only after the enumeration has ended, since an empty folder has
    // no file whose download would create it.
    ASSERT_TRUE(enumerationEnded(kEmptyFolder));
    EXPECT_TRUE(QFileInfo(*m_chooser->answer + QLatin1Char('/') + kEmptyFolder).isDir());
}

// The names themselves: LocalFileNamesTest.
TEST_F(DownloadsTest, NamesFromTheServiceNeverLeaveTheDestination)
{
    // Once the blanks and dots are taken away nothing is left, so the fallback given as the second
    // argument is used.
    EXPECT_EQ(czk::LocalFileNames::safeLocalName(QStringLiteral(" ...  "), QStringLiteral("cid")), QStringLiteral("cid"));

    // Taken literally, ".." would point to the parent of the download folder and "a/b" to a folder
    // one level deeper. Both must end up directly in the download folder.
    env().downloadItems({file(QStringLiteral(".."), QStringLiteral("pcdots")),
                         folder(QStringLiteral("a/b"), kEmptyFolder, QStringLiteral("pc54740997"))});
    EXPECT_EQ(task(QStringLiteral("pcdots"))->destinationPath, m_downloads + QStringLiteral("/pcdots"));
    EXPECT_EQ(placeholder(kEmptyFolder)->destinationPath, m_downloads + QStringLiteral("/a_b"));
}

// A file of the drive is named as the same file through a web link is: ":" made "_", blanks at
// the ends gone.
TEST_F(DownloadsTest, ADriveFileIsNamedAsAWebDownloadOfItIs)
{
    env().download(file(QStringLiteral(" 10:30 会议.m4a "), QStringLiteral("pcmeeting")));
    ASSERT_TRUE(task(QStringLiteral("pcmeeting")));
    // Only the blanks at the two ends go; the one between the time and the word stays.
    EXPECT_EQ(task(QStringLiteral("pcmeeting"))->fileName, QStringLiteral("10_30 会议.m4a"));
    EXPECT_EQ(task(QStringLiteral("pcmeeting"))->destinationPath, m_downloads + QStringLiteral("/10_30 会议.m4a"));
}

TEST_F(DownloadsTest, ASelectionQueuesItsFilesBeforeItsFolders)
{
    m_defaults->set(QStringLiteral("askDownloadPath"), true);
    // The folder is put first in the selection on purpose: if the order of the selection decided,
    // its placeholder would be queued before the files.
    env().downloadItems({folder(QStringLiteral("Archive"), kEmptyFolder, QStringLiteral("pc54740997")),
                         file(QStringLiteral("a.txt"), QStringLiteral("pca")),
                         file(QStringLiteral("b.txt"), QStringLiteral("pcb"))});
    EXPECT_EQ(m_chooser->questions[0].message, QStringLiteral("选择 3 个项目的保存位置"));
    const auto tasks = engine().tasks();
    ASSERT_EQ(tasks.size(), 3);
    // New tasks go to the front: the placeholder came last.
    EXPECT_TRUE(tasks[0].isFolderPlaceholder());
    // The files keep the order of the selection although new tasks go to the front. Added one at a
    // time, pcb would stand before pca, so they must go in together.
    EXPECT_EQ(tasks[1].id, QStringLiteral("pca"));
    EXPECT_EQ(tasks[2].id, QStringLiteral("pcb"));
    EXPECT_EQ(m_flights, (QStringList{QString(), QString()}));
    ASSERT_TRUE(enumerationEnded(kEmptyFolder));
}

TEST_F(DownloadsTest, TheDedicatedListingQueuesTheTreeWithRelativePaths)
{
    // The pick code leads to the dedicated listing. It gives no file names, so the tasks take
    // their pick codes as provisional names until the real ones are resolved.
    env().download(folder(QStringLiteral("文档"), kDocuments, kDocumentsPickCode));
    // The placeholder is there as soon as the call returns, before any listing has been answered,
    // so the transfers have something to show at once.
    ASSERT_TRUE(placeholder(kDocuments));
    EXPECT_EQ(placeholder(kDocuments)->status, czk::DownloadTaskState::Status::preparing);
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);
    EXPECT_FALSE(placeholder(kDocuments)) << "the seal removes the placeholder of a folder with files";
    EXPECT_TRUE(engine().sealedGroups().contains(kDocuments));

    const QString root = m_downloads + QStringLiteral("/文档");
    const auto top = task(QStringLiteral("pc54741002"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->relativePath, QStringLiteral("pc54741002")) << "files in the folder itself have no directory path";
    EXPECT_EQ(top->destinationPath, root + QStringLiteral("/pc54741002"));
    EXPECT_EQ(top->groupName, QStringLiteral("文档"));
    EXPECT_TRUE(top->needsNameResolution);
    // This file lies in the subfolder, so its relative path carries the folder's name, and the
    // local path repeats that below the root of the download.
    const auto nested = task(QStringLiteral("pc54741005"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->relativePath, QStringLiteral("项目 Project/pc54741005"));
    EXPECT_EQ(nested->destinationPath, root + QStringLiteral("/项目 Project/pc54741005"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/项目 Project")).isDir()) << "the local tree is created";
    // Four files in the folder itself and two in its subfolder.
    EXPECT_EQ(memberIds(kDocuments).size(), 6);

    const auto listings = requestsTo(QStringLiteral("/files/downfiles"));
    // With 5000 files to a page, the six files need one request and no second page.
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].queryItems().value(QStringLiteral("per_page")), QStringLiteral("5000"));
}

TEST_F(DownloadsTest, AnEmptyFolderCompletesItsPlaceholderAndCreatesItsFolder)
{
    env().download(folder(QStringLiteral("Archive"), kEmptyFolder, QStringLiteral("pc54740997")));
    ASSERT_TRUE(enumerationEnded(kEmptyFolder));
    // A folder with files loses its placeholder at the seal. An empty one has no other task to
    // stand for it, so the placeholder stays and is marked completed.
    ASSERT_TRUE(placeholder(kEmptyFolder));
    EXPECT_EQ(placeholder(kEmptyFolder)->status, czk::DownloadTaskState::Status::completed);
    EXPECT_TRUE(QFileInfo(m_downloads + QStringLiteral("/Archive")).isDir());
}

TEST_F(DownloadsTest, WithoutPickCodeTheFolderIsWalkedDirectoryByDirectory)
{
    // An empty pick code counts like a missing one: the dedicated listing is never asked, as the
    // check below confirms.
    env().download(folder(QStringLiteral("文档"), kDocuments, QString()));
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/downfiles")).empty());
    const auto nested = task(QStringLiteral("pc54741005"));
    ASSERT_TRUE(nested);
    // Unlike the dedicated listing, the walk gets the real names, so the path is final from the
    // start and nothing is left to resolve.
    EXPECT_EQ(nested->fileName, QStringLiteral("计划.docx"));
    EXPECT_EQ(nested->relativePath, QStringLiteral("项目 Project/计划.docx"));
    EXPECT_FALSE(nested->needsNameResolution);
    EXPECT_TRUE(QFileInfo(m_downloads + QStringLiteral("/文档/项目 Project")).isDir());
    const auto walk = requestsTo(QStringLiteral("/files"));
    ASSERT_FALSE(walk.empty());
    // The first request of the walk is the one for the chosen folder itself; the subfolder can
    // only be asked for once this answer has named it.
    const auto query = walk[0].queryItems();
    EXPECT_EQ(query.value(QStringLiteral("cid")), kDocuments);
    EXPECT_EQ(query.value(QStringLiteral("limit")), QStringLiteral("100"));
    EXPECT_EQ(query.value(QStringLiteral("o")), QStringLiteral("user_utime"));
    EXPECT_EQ(query.value(QStringLiteral("asc")), QStringLiteral("0"));
    EXPECT_EQ(query.value(QStringLiteral("fc_mix")), QStringLiteral("0"));
    EXPECT_EQ(query.value(QStringLiteral("custom_order")), QStringLiteral("1"));
    EXPECT_FALSE(placeholder(kDocuments));
}

TEST_F(DownloadsTest, AFailingDedicatedListingFallsBackToTheWalkWithoutDuplicates)
{
    // The first page gives one file and promises another page, and the second answer is an error.
    // The dedicated listing thus fails after a file has already been queued, and this is the case
    // in which the walk could queue it twice.
    script(QStringLiteral("/files/downfiles"),
           R"({"state":true,"data":{"root":{"fid":"9007199254740993"},"list":[
               {"fid":"9007199254741002","pid":"9007199254740993","pc":"pc54741002","fs":120}],
               "has_next_page":true}})");
    script(QStringLiteral("/files/downfiles"), R"({"state":false,"errno":50003,"msg":"服务繁忙"})");
    // Nothing starts, so the provisional names stay as the listing gave them.
    engine().setMaxConcurrent(0);
    env().download(folder(QStringLiteral("文档"), kDocuments, kDocumentsPickCode));
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(m_log.contains(QStringLiteral("[folder-download] 专用枚举失败，回退逐目录: 服务繁忙")));
    const QStringList ids = memberIds(kDocuments);
    // A set drops repeated ids, so the two sizes are equal only when no id occurs twice.
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size()) << "no pick code twice";
    EXPECT_TRUE(ids.contains(QStringLiteral("pc54741002")));
    EXPECT_TRUE(ids.contains(QStringLiteral("pc54741005")));
    EXPECT_EQ(task(QStringLiteral("pc54741002"))->relativePath, QStringLiteral("pc54741002"))
        << "the walk skips what the dedicated listing queued";
    // The group counts as finished although the dedicated listing failed, because the walk
    // completed it.
    EXPECT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);
}

TEST_F(DownloadsTest, AFailedWalkFailsThePlaceholderWithTheError)
{
    // Only this one answer is a failure. The listing asked for by the resume below gets the demo
    // drive's normal answer and succeeds.
    script(QStringLiteral("/files"), R"({"state":false,"errNo":50001,"error":"目录不存在"})");
    env().download(folder(QStringLiteral("文档"), kDocuments, std::nullopt));
    ASSERT_TRUE(enumerationEnded(kDocuments));
    ASSERT_TRUE(placeholder(kDocuments));
    EXPECT_EQ(placeholder(kDocuments)->status, czk::DownloadTaskState::Status::failed);
    EXPECT_EQ(czk::UserText::worded(placeholder(kDocuments)->errorMessage), QStringLiteral("文件列表计算失败：目录不存在"));
    EXPECT_FALSE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished) << "it can be resumed";

    env().transferServices().driveDownloads.resumeFolderEnumeration(kDocuments);
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);
    // The number of requests so far is the mark: resuming a finished group or an unknown one must
    // not add to it.
    const size_t listings = requestsTo(QStringLiteral("/files")).size();
    env().transferServices().driveDownloads.resumeFolderEnumeration(kDocuments);
    env().transferServices().driveDownloads.resumeFolderEnumeration(QStringLiteral("unknown"));
    // Time for a wrongly started listing to send its request; without it the count would be
    // compared too early to notice.
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/files")).size(), listings) << "a finished or unknown group does nothing";
}

TEST_F(DownloadsTest, ARestartCancelsTheRunningEnumerationAndKeepsItsRecord)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/files/downfolders");
    slow.json = R"({"state":true,"data":{"root":{"fid":"9007199254740993"},"list":[],"has_next_page":false}})";
    // The delay keeps the first enumeration running while the second download of the same folder
    // is asked for. Each of the two runs uses up one of the scripted answers.
    slow.delay = std::chrono::milliseconds(400);
    slow.times = 2;
    service().script(slow);
    env().download(folder(QStringLiteral("文档"), kDocuments, kDocumentsPickCode));
    // A copy of the handle, so it can still be compared after the restart has put another one into
    // the record.
    const auto first = env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).task;
    env().download(folder(QStringLiteral("文档"), kDocuments, kDocumentsPickCode));
    const auto second = env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).task;
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // Much shorter than the 400 ms of the answer: the cancelled enumeration has time to end while
    // the new one still waits. If the old one cleared the record's handle as it ended, the new one
    // would look as if it had ended too.
    settle(20);
    EXPECT_EQ(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).task, second)
        << "the ending old enumeration leaves the new one's handle";
    // Both downloads share the group id and so the id of the placeholder, which must leave one
    // placeholder and not two.
    int placeholders = 0;
    for (const auto &t : engine().tasks())
        placeholders += t.isFolderPlaceholder() ? 1 : 0;
    EXPECT_EQ(placeholders, 1);
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);

    // Stopping all enumerations leaves them resumable.
    service().script(slow);
    env().download(folder(QStringLiteral("文档"), kDocuments, kDocumentsPickCode));
    // The handle is gone as soon as the call returns, while the record stays and is not finished.
    // Those two together are what lets the resume start the listing again.
    env().transferServices().driveDownloads.cancelFolderEnumerations();
    EXPECT_FALSE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).task);
    EXPECT_FALSE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);
    env().transferServices().driveDownloads.resumeFolderEnumeration(kDocuments);
    ASSERT_TRUE(enumerationEnded(kDocuments));
    EXPECT_TRUE(env().transferServices().driveDownloads.folderEnumerations().at(kDocuments).finished);
}

// A folder's path is built by following parents upwards until an id found in the cache. The limit
// bounds the climb on a very deep tree, and what it cuts off is the top of the path, not its end.
TEST(FolderRelativePath, ParentChainsAreCutAt128Levels)
{
    std::map<QString, QString> names;
    std::map<QString, QString> parents;
    for (int i = 1; i <= 200; ++i) {
        names[QString::number(i)] = QStringLiteral("d") + QString::number(i);
        parents[QString::number(i)] = QString::number(i - 1);
    }
    // Folder 0 is the root: its cached empty path is where a climb stops, and it keeps the root's
    // own name out of the paths.
    std::map<QString, QString> cache{{QStringLiteral("0"), QString()}};
    const QString deep = DriveDownloads::folderRelativePath(QStringLiteral("200"), cache, names, parents);
    // Each level ends with a slash, so the slashes count the levels. From d200 upwards, 128 levels
    // reach d73, since 200 - 73 + 1 = 128.
    EXPECT_EQ(deep.count(QLatin1Char('/')), 128);
    EXPECT_TRUE(deep.startsWith(QStringLiteral("d73/")));
    EXPECT_TRUE(deep.endsWith(QStringLiteral("d200/")));
    // Folder 2 lies above the part the cut path covered, so this climb reaches the root and gives
    // the full path, with the same cache still in use.
    EXPECT_EQ(DriveDownloads::folderRelativePath(QStringLiteral("2"), cache, names, parents), QStringLiteral("d1/d2/"));
    EXPECT_EQ(DriveDownloads::folderRelativePath(QStringLiteral("0"), cache, names, parents), QString());
    // An id without a name or a parent gives an empty path, just like the root, so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(DriveDownloads::folderRelativePath(QStringLiteral("nope"), cache, names, parents), QString());
}

} // namespace
} // namespace quorvel::test
