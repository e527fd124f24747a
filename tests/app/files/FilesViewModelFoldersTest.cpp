// Folders, history lists, label listings, documents, duplicates, covers, durations and the
// upload intake of a pane, over the stand-in.
#include "tests/app/files/FilesPaneFixture.h"

#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Sleep.h"

#include <QDir>
#include <QFile>

namespace quorvel::test {
namespace {

class FilesFoldersTest : public FilesPaneTest {
protected:
    bool loaded(FilesViewModel &pane, const QString &folder)
    {
        // The folder id alone does not show that its items have arrived, so a listing must also
        // have landed (token above 0) and none may be under way.
        return waitUntil([&] { return pane.currentDirectoryId() == folder && pane.thumbnailReloadToken() > 0
                                      && !pane.isLoading(); });
    }
    // The decoded form bodies of the requests sent to one path, in the log's order, so back() is
    // the latest.
    std::vector<QMap<QString, QString>> forms(const QString &path) const
    {
        std::vector<QMap<QString, QString>> result;
        for (const auto &request : requestsAt(path))
            result.push_back(request.formItems());
        return result;
    }
};

TEST_F(FilesFoldersTest, NewFoldersAreOpenedAndTheBreadcrumbOffersSubfoldersByName)
{
    auto pane = makePane(false, std::nullopt, false, false);
    pane->navigate(kDocs);
    ASSERT_TRUE(loaded(*pane, kDocs));
    run(pane->createFolder(QStringLiteral("新建 10")));
    // Making a folder also opens it: the path grows from one crumb to two, and its reload has to
    // end before the name is read.
    ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 2 && !pane->isLoading(); }));
    ASSERT_EQ(pane->path().size(), 2);
    EXPECT_EQ(pane->currentFolderName(), QStringLiteral("新建 10"));
    EXPECT_EQ(pane->parentDirectoryId(), kDocs);
    pane->navigate(kDocs);
    ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    // The same name in the same parent again, which the service refuses; the pane must then stay
    // where it is, unlike after the first call.
    run(pane->createFolder(QStringLiteral("新建 10")));
    EXPECT_EQ(pane->errorMessage(), QStringLiteral("该目录名称已存在。")) << "a refused name is the pane's error";
    EXPECT_EQ(pane->currentDirectoryId(), kDocs);
    // Names are the service's to judge: its refusal of characters is shown as it answers.
    const QString refused = QStringLiteral("名称不能包含以下字符：\\ / : * ? \" < > |");
    run(pane->createFolder(QStringLiteral("bad/name:?*")));
    EXPECT_EQ(pane->errorMessage(), refused);
    EXPECT_EQ(pane->currentDirectoryId(), kDocs);
    const czk::FileItem first = pane->items().front();
    run(pane->rename(first, QStringLiteral("x<y>|z.txt")));
    EXPECT_EQ(pane->errorMessage(), refused);
    // A refused rename leaves the row's name as it was.
    EXPECT_EQ(pane->items().front().name, first.name);

    // The folder is added behind the pane's back, so finding it below shows that the subfolders
    // are asked of the service and not taken from the loaded items.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kDocs}, {"name", "新建 9"}, {"folder", true}});
    const auto subfolders = run(pane->fetchSubfolders(kDocs));
    QStringList folderNames;
    for (const auto &folder : subfolders)
        folderNames << folder.name;
    // Numbers in names compare as numbers, so 9 comes before 10; plain text order would put "新建
    // 10" first, since "1" sorts before "9".
    EXPECT_EQ(folderNames, (QStringList{QStringLiteral("新建 9"), QStringLiteral("新建 10"), QStringLiteral("项目 Project")}));
    EXPECT_TRUE(run(pane->fetchSubfolders(QStringLiteral("424242"))).isEmpty()) << "a gone folder has none";
}

TEST_F(FilesFoldersTest, AnUploadHistoryNamesTheRecordsFoldersAndLeadsBackFromOne)
{
    auto pane = makePane(false, FilesViewModel::HistoryKind::upload, false, true);
    ASSERT_TRUE(waitUntil([&] { return pane->thumbnailReloadToken() > 0 && !pane->isLoading(); }));
    EXPECT_TRUE(pane->isHistoryList());
    // A history list is read from its own path; no folder listing may be sent for it.
    EXPECT_EQ(listings().size(), 0u);
    ASSERT_FALSE(requestsAt(QStringLiteral("/history/list")).empty());
    EXPECT_EQ(requestsAt(QStringLiteral("/history/list")).back().queryItems().value("limit"), "100");
    // The folders' names arrive after the records do, so they are waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !pane->folderNames()->names().isEmpty(); }));
    // One record from the root (parent "0") and one from a folder whose name is already known;
    // where several fit, the last one is kept.
    czk::FileItem inRoot, inFolder;
    for (const auto &item : pane->items()) {
        if (item.parentId == u"0")
            inRoot = item;
        else if (pane->folderNames()->names().contains(item.parentId))
            inFolder = item;
    }
    EXPECT_EQ(pane->folderNames()->location(inRoot), QStringLiteral("根目录"));
    // The service names the root in Chinese; in English it reads as the crumb reads it.
    inRoot.parentName = QStringLiteral("根目录");
    // The language is shared by the whole process, so it is put back two lines on. The check
    // between uses EXPECT, which lets the test reach that line even when it fails.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(pane->folderNames()->location(inRoot), QStringLiteral("Root"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    // Guards the steps below, which navigate to this record's folder.
    ASSERT_FALSE(inFolder.id.isEmpty());
    EXPECT_FALSE(pane->folderNames()->location(inFolder)->isEmpty());
    EXPECT_EQ(FilesHistoryLists::emptyText(false), QStringLiteral("还没有上传记录"));

    pane->navigate(inFolder.parentId);
    EXPECT_FALSE(pane->isHistoryList());
    // Leaving the history for a folder keeps a way back, which returnToList() uses up.
    EXPECT_TRUE(pane->historyReturnPending());
    ASSERT_TRUE(loaded(*pane, inFolder.parentId));
    // A filter and a selection are set in the folder so that the return has something to clear;
    // neither may carry over to the records.
    pane->sorting()->applyExtFilter(QStringLiteral("txt"));
    pane->setSelection({inFolder.id});
    pane->history()->returnToList();
    EXPECT_TRUE(pane->isHistoryList());
    EXPECT_FALSE(pane->historyReturnPending());
    EXPECT_TRUE(pane->sorting()->extFilter().isEmpty());
    EXPECT_TRUE(pane->selection().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && !pane->items().isEmpty(); }));

    // Records without a record id are skipped.
    QList<czk::FileItem> records = pane->items().mid(0, 3);
    // Three records, one of them without an id: two are deleted, and both the toast and the
    // request must say 2.
    records[1].historyId.reset();
    markRequests();
    pane->history()->deleteRecords(records);
    // deleteRecords() gives the test nothing to wait on, so the toast marks its end.
    ASSERT_TRUE(waitUntil([&] { return pane->toasts()->current().has_value(); }));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已删除 2 条记录"));
    // The ids travel in one request, joined by commas.
    EXPECT_EQ(forms(QStringLiteral("/history/delete")).back().value("id").split(u',').size(), 2);
}

// The pager counts 200 records a page; the service answers at most 100 a request, so a page
// takes two and shows all 200 (the second page starts at record 201).
TEST_F(FilesFoldersTest, APagedHistoryPageHoldsWhatThePagerCounts)
{
    // The paging settings are stored before the pane is made, so its first load already uses them.
    env().defaults().set(QStringLiteral("filesPagingMode"), QStringLiteral("paged"));
    env().defaults().set(QStringLiteral("filesPageSize"), 200);
    markRequests();
    auto pane = makePane(false, FilesViewModel::HistoryKind::upload, false, true);
    ASSERT_TRUE(waitUntil([&] { return pane->thumbnailReloadToken() > 0 && !pane->isLoading(); }));
    // With more than 200 records in all, a full first page cannot be mistaken for the whole
    // history.
    ASSERT_GT(pane->totalCount(), 200);
    EXPECT_EQ(pane->items().size(), 200);
    const auto asked = requestsAt(QStringLiteral("/history/list"));
    // 200 records at 100 a request make two requests, at offsets 0 and 100.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].queryItems().value("offset"), "0");
    EXPECT_EQ(asked[1].queryItems().value("offset"), "100");
    EXPECT_EQ(asked[1].queryItems().value("limit"), "100");
}

// A pane can go (history panes do at sign-out) while a coroutine of its own waits: the
// coroutine ends at its next resumption without touching the pane.
TEST_F(FilesFoldersTest, APaneDeletedWhileItsCoroutinesWaitIsNotTouchedAfter)
{
    auto history = makePane(false, FilesViewModel::HistoryKind::upload, false, true);
    history->sorting()->setTypeFilter(czk::FileTypeFilter::document);
    // A QCoro task starts running when it is called and stops at its first wait. The pane is then
    // destroyed with the reload suspended, and run() resumes it.
    auto reload = history->reload(false);
    history.reset();
    run(std::move(reload));

    // The text of a file: its address arrives after the pane went; the text is not fetched.
    class LateSource : public StandInTextSource {
    public:
        QCoro::Task<czk::DownloadInfo> downloadInfo(const QString &pickCode) override
        {
            ++requests;
            // The wait suspends the fetch here, so pane.reset() below happens before the address
            // is returned.
            co_await platform::sleepFor(std::chrono::milliseconds(1));
            czk::DownloadInfo info;
            info.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/gone/") + pickCode);
            co_return info;
        }
    };
    auto pane = makePane(false, std::nullopt, false, false);
    // Shared with the test, so its request count can still be read after the pane is gone.
    auto source = std::make_shared<LateSource>();
    pane->downloadAddressSource = source;
    czk::FileItem file;
    file.id = QStringLiteral("1pcgone");
    file.name = QStringLiteral("gone.txt");
    file.pickCode = QStringLiteral("pcgone");
    auto text = pane->fileText()->fetch(file);
    pane.reset();
    // A fetch whose pane has gone ends with no text instead of an error.
    EXPECT_EQ(run(std::move(text)), std::nullopt);
    EXPECT_EQ(source->requests, 1);
    // The address was asked for once, but the file behind it ("/gone/" plus the pick code) was
    // never requested.
    EXPECT_TRUE(requestsAt(QStringLiteral("/gone/pcgone")).empty());
}

TEST_F(FilesFoldersTest, ALabelListingShowsTheLabelsFilesFromTheRoot)
{
    auto pane = makePane(false, std::nullopt, false, false);
    pane->navigate(kDocs);
    ASSERT_TRUE(loaded(*pane, kDocs));
    // A search is left open first, so that showLabel() has to end it and empty its text.
    pane->search()->setSearchText(QStringLiteral("file"));
    pane->search()->submitSearch();
    ASSERT_TRUE(waitUntil([&] { return pane->search()->results()->items() && !pane->isLoading(); }));
    markRequests();
    pane->showLabel(QStringLiteral("1001"), QStringLiteral("重要"));
    EXPECT_FALSE(pane->search()->isSearchResult());
    EXPECT_TRUE(pane->search()->searchText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && !requestsAt(QStringLiteral("/files/search")).empty(); }));
    EXPECT_EQ(requestsAt(QStringLiteral("/files/search")).back().queryItems().value("file_label"), "1001");
    // The listing starts from the root although the pane stood in a folder.
    EXPECT_EQ(pane->currentDirectoryId(), QStringLiteral("0"));
    QStringList shown = names(*pane);
    // Sorted, because the test is about which files are shown and not about their order.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("年度报告 2023.pdf"), QStringLiteral("计划.docx")}));
    EXPECT_TRUE(pane->isSpecialListing());

    pane->clearLabelFilter();
    // The label listing goes to the search path, so the one folder listing since markRequests() is
    // the root's, sent on clearing the filter.
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && listings().size() == 1; }));
    EXPECT_EQ(listings().back().value("cid"), "0");
    EXPECT_FALSE(pane->labels()->filter());
}

TEST_F(FilesFoldersTest, DocumentsDuplicatesCoversAndDurations)
{
    auto pane = makePane(false, std::nullopt, false, false);
    pane->navigate(kVideos);
    ASSERT_TRUE(loaded(*pane, kVideos));

    markRequests();
    const auto document = run(pane->createBlankDocument(czk::BlankDocType::word));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->ext, QStringLiteral("docx"));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已新建「新建文档.docx」")) << "the name the service gave";
    EXPECT_TRUE(names(*pane).contains(QStringLiteral("新建文档.docx"))) << "the listing was reloaded before the toast";
    // The document is made in the folder the pane shows.
    EXPECT_EQ(forms(QStringLiteral("/files/blank_document")).back().value("pid"), kVideos);

    // Copies go folder by folder in ascending id order, each confirmed.
    markRequests();
    czk::DuplicateFile inPhotos, inRoot;
    inPhotos.id = QStringLiteral("9007199254741009");
    inPhotos.parentId = kPhotos;
    inRoot.id = QStringLiteral("9007199254741013");
    // A copy without a parent id lies in the root and is sent with pid "0".
    inRoot.parentId = QString();
    // Given as photos, then root, but sent as root ("0"), then photos: one request for each
    // folder.
    run(pane->deletion()->deleteDuplicates({inPhotos, inRoot}));
    const auto deletes = forms(QStringLiteral("/rb/delete"));
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].value("pid"), "0");
    EXPECT_EQ(deletes[1].value("pid"), kPhotos);
    EXPECT_EQ(deletes[1].value("ignore_warn"), "1");

    markRequests();
    run(pane->edits()->setCoverDisplay(pane->items().mid(0, 1), false));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已关闭封面"));
    run(pane->edits()->setCoverDisplay(pane->items().mid(0, 2), true));
    // Only the start of the toast is checked, up to the count of the items passed in.
    EXPECT_TRUE(pane->toasts()->current()->text().startsWith(QStringLiteral("已开启封面（2 个媒体文件）")));
    // The background re-reads at 1.5, 4, 8 and 14 s pick up the covers.
    const size_t before = listings().size();
    int step = 0;
    // These are the gaps between the re-reads: 1.5, then 2.5 more makes 4, 4 more makes 8 and 6
    // more makes 14.
    for (double wait : {1.5, 2.5, 4.0, 6.0}) {
        // The clock may move only once the pane is asleep on it; advancing earlier would pass
        // before the sleep began, and the re-read would not come.
        ASSERT_TRUE(waitUntil([&] {
            const auto log = m_clock->sleepLog();
            return std::count(log.cbegin(), log.cend(), wait) > 0;
        })) << wait;
        advance(wait);
        ++step;
        ASSERT_TRUE(waitUntil([&] { return listings().size() >= before + step; }));
    }
    // After the fourth re-read things are given time to settle, so the exact count also shows that
    // no fifth one follows.
    settle();
    EXPECT_EQ(listings().size(), before + 4);

    czk::FileItem folder;
    folder.id = kVideos;
    folder.isFolder = true;
    // The duration belongs to the folder's row, so the pane goes to the parent that lists it.
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(loaded(*pane, QStringLiteral("0")));
    run(pane->edits()->setShowsPlayDuration(true, folder));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已显示视频时长"));
    ASSERT_TRUE(waitUntil([&] { return pane->folderDurations().contains(kVideos); }));
    // The three durations add up to 9366; the direct fetch below must give the same sum.
    EXPECT_EQ(pane->folderDurations().value(kVideos), 3725 + 5400 + 241);
    EXPECT_EQ(run(pane->fetchFolderPlayDuration(kVideos)), 3725 + 5400 + 241);
    run(pane->edits()->setShowsPlayDuration(false, folder));
    // Switching the display off also drops the stored sum, so no old value remains for the folder.
    EXPECT_FALSE(pane->folderDurations().contains(kVideos));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已取消显示时长"));
}

TEST_F(FilesFoldersTest, AListingAskedForBeforeAChangeDoesNotUndoIt)
{
    auto pane = makePane(false, std::nullopt, false, false);
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(loaded(*pane, QStringLiteral("0")));
    czk::FileItem folder;
    folder.id = kVideos;
    folder.isFolder = true;
    // Reads the flag from the pane's own items, since the folder object built above is a separate
    // copy. A folder that is not listed reads as false.
    auto shown = [&] {
        for (const auto &item : pane->items()) {
            if (item.id == kVideos)
                return item.showsPlayDuration;
        }
        return false;
    };
    ASSERT_FALSE(shown());

    // The revalidation of the cached root is answered at once (before the change) but lands
    // after it.
    markRequests();
    // Answers for this path are held back 600 ms, which leaves time to make the change between the
    // request and its answer.
    service().holdAnswers(QStringLiteral("/files"), std::chrono::milliseconds(600));
    auto reload = pane->reload(false);
    // The request must have reached the service before the change is made, or its answer would
    // already contain the new flag.
    ASSERT_TRUE(waitUntil([&] { return !listings().empty(); }));
    run(pane->edits()->setShowsPlayDuration(true, folder));
    // The first request in the log is the held one. It must be complete and the pane idle, with no
    // revalidation left, before the flag is judged; checking sooner would pass without the late
    // answer having landed.
    ASSERT_TRUE(waitUntil([&] {
        const auto sent = requestsAt(QStringLiteral("/files"));
        return !sent.empty() && sent.front().completed && !pane->isLoading() && pane->listing()->revalidatingCount() == 0;
    }));
    settle();
    EXPECT_TRUE(shown()) << "the late listing put the old flag back";
    ASSERT_TRUE(waitUntil([&] { return pane->folderDurations().contains(kVideos); }));
}

TEST_F(FilesFoldersTest, LocalItemsAreQueuedFilteredAndBrokenLinksCounted)
{
    QTemporaryDir local;
    // Writes a small real file and returns its URL. The QFile closes as the lambda ends, so the
    // content is on disk before the upload looks at it.
    auto file = [&](const QString &name) {
        QFile f(local.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("data");
        return QUrl::fromLocalFile(local.filePath(name));
    };
    const QList<QUrl> files{file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt")), file(QStringLiteral("Thumbs.db"))};
    QFile::link(local.filePath(QStringLiteral("missing1")), local.filePath(QStringLiteral("broken1")));
    QFile::link(local.filePath(QStringLiteral("missing2")), local.filePath(QStringLiteral("broken2")));
    file(QStringLiteral("c.txt"));
    // A link whose target exists, in contrast to the two broken ones.
    QFile::link(local.filePath(QStringLiteral("c.txt")), local.filePath(QStringLiteral("link.txt")));
    QDir(local.path()).mkdir(QStringLiteral("folder"));
    m_defaults->set(QStringLiteral("uploadFilter"), QStringLiteral("Thumbs.db"));

    auto pane = makePane(false, std::nullopt, true, false);
    // The engine may already hold tasks, so the test counts the difference from here.
    const qint64 before = env().uploadEngine().tasks().size();
    // Seven items go in: three files, two broken links, an empty folder and a good link. Three
    // tasks come out, because the filter drops Thumbs.db, the broken links are skipped and
    // counted, and the empty folder adds no file.
    pane->uploadLocalItems(files + QList<QUrl>{QUrl::fromLocalFile(local.filePath(QStringLiteral("broken1"))),
                                               QUrl::fromLocalFile(local.filePath(QStringLiteral("folder"))),
                                               QUrl::fromLocalFile(local.filePath(QStringLiteral("broken2"))),
                                               QUrl::fromLocalFile(local.filePath(QStringLiteral("link.txt")))},
                           kDocs);
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已跳过 2 个无效的符号链接"));
    EXPECT_TRUE(pane->toasts()->current()->isError);
    // The tasks are queued after the call returns, so their number is waited for, while the toast
    // about the links is already there.
    ASSERT_TRUE(waitUntil([&] { return env().uploadEngine().tasks().size() - before == 3; }));
    QStringList queued;
    for (const auto &task : env().uploadEngine().tasks()) {
        // Narrowed to the target folder, so tasks bound elsewhere do not mix in.
        if (task.targetDirectoryId == kDocs)
            queued << task.fileName;
    }
    queued.sort();
    EXPECT_EQ(env().uploadEngine().tasks().size() - before, 3);
    // link.txt is queued under its target's name, c.txt, which was not in the list itself.
    EXPECT_EQ(queued, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}))
        << "the link's target goes; the filtered name stays home";
}

} // namespace
} // namespace quorvel::test
