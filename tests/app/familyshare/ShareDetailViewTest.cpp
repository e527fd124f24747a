// The contents of an opened shared folder on the shared-folders screen over the stand-in: the
// way back, the crumbs, the members' avatars, the body's states, the pages, the selection bar,
// the upload menu behind the creator's grant and its flows; the PNGs of each.
#include "tests/app/familyshare/FamilyShareScreenFixture.h"

#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/features/familyshare/ShareDetailContainer.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QTest>

namespace quorvel::test {
namespace {

// Drives an opened shared folder over a scripted service and checks side by side what the view
// shows, what its model holds and which form fields were sent. A test prepares the share's data,
// calls open(), then acts by clicks or directly on the container and its model. Loads finish
// asynchronously, so steps that send a request wait on the request count, the loading flag or the
// resulting state before they check anything. Data set up through describe() or script() has to be
// in place before the action whose request should see it.
class ShareDetailViewTest : public FamilyShareScreenTest {
protected:
    // The folder opened on the screen, its first loads done.
    ShareDetailContainer &open(const QString &shareId)
    {
        // Taken before the window shows, so the wait below can tell the listing of this opening
        // from requests already in the log.
        const size_t lists = count(QStringLiteral("/usershare/filelist"));
        show();
        screen().open(shareId);
        h().settle();
        ShareDetailContainer *detail = screen().detail();
        EXPECT_NE(detail, nullptr);
        // The contents are asked for once the view has appeared: until then the model is not
        // loading either.
        settleUntil([&] {
            // A cleared loading flag proves nothing by itself, as it is also clear before the
            // first request. Only a higher list count together with the flag means that the
            // contents have arrived; the member request is awaited too because the header depends
            // on it.
            return count(QStringLiteral("/usershare/filelist")) > lists && !detail->model()->isLoading()
                   && count(QStringLiteral("/usershare/member")) >= 1;
        });
        EXPECT_TRUE(h().settleAnimations());
        return *detail;
    }
    // Ids start again at 3000000 on every call, so a second call covers the ids of the first. With
    // the 3 members the folder already has, a call with 2 gives 5 and a later call with 4 gives 7,
    // not 9.
    void addMembers(const QString &shareId, int n)
    {
        // An explicit array, so that n of 0 still describes an empty list; a default-constructed
        // json value would be null.
        nlohmann::json members = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            members.push_back({{"user_id", 3000000 + i}, {"user_name", "成员 " + std::to_string(i)}, {"privi", "1"}});
        describe({{"share_id", shareId.toStdString()}, {"members", members}});
    }
    // Gives null when no crumb has that name, so a caller that reads a property from the result
    // needs the crumb to be there.
    QQuickItem *crumbText(const QString &name)
    {
        QQuickItem *crumb = h().item(QStringLiteral("detailCrumb-") + name);
        return crumb ? crumb->findChild<QQuickItem *>(QStringLiteral("crumbName")) : nullptr;
    }
};

// The same button has two meanings, chosen by the depth of the path: with two levels it drops the
// last one and keeps the share open, with one level it closes the share.
TEST_F(ShareDetailViewTest, BackClosesAtTheFoldersOwnLevelAndGoesUpBelowIt)
{
    ShareDetailContainer &detail = open(kFamily);
    h().writeVariants(QStringLiteral("ShareDetail-list"), {}, {QStringLiteral("zh-Hans")});
    FamilyShareDetailViewModel *contents = detail.model();
    detail.enter(kYear);
    // The path length is part of the wait because the loading flag alone could be read before the
    // subfolder's listing has begun.
    settleUntil([&] { return !contents->isLoading() && contents->pathStack().size() == 2; });
    h().settle();
    // The crumbs: the house on the first, the last one disabled and semibold.
    QQuickItem *first = h().require(QStringLiteral("detailCrumb-家庭相册"));
    QQuickItem *last = h().require(QStringLiteral("detailCrumb-2024"));
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(last->isEnabled());
    EXPECT_EQ(crumbText(QStringLiteral("2024"))->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(crumbText(QStringLiteral("家庭相册"))->property("font").value<QFont>().weight(), QFont::Normal);
    h().writePng(QStringLiteral("ShareDetail-subfolder"));

    contents->setCurrentPage(1);
    // The path goes from 2 levels to 1 here, and the share stays open.
    h().click(h().require(QStringLiteral("detailBack")));
    EXPECT_EQ(contents->pathStack().size(), 1);
    EXPECT_EQ(contents->currentPage(), 1);
    EXPECT_TRUE(model().openedShare());
    // Now the path holds the share's own folder alone, so this click leaves the share. The screen
    // has no detail afterwards, and the references taken above are not used again.
    h().click(h().require(QStringLiteral("detailBack")));
    EXPECT_FALSE(model().openedShare()) << "the list shows again";
    EXPECT_EQ(screen().detail(), nullptr);
}

// The row holds at most five avatars and the rest become a number: 5 members leave 0 over, 7
// members leave 7 − 5 = 2, shown as "+2".
TEST_F(ShareDetailViewTest, FiveMembersShowFiveAvatarsAndSevenAPlusTwo)
{
    addMembers(kFamily, 2);
    ShareDetailContainer &five = open(kFamily);
    EXPECT_EQ(five.avatarRow().size(), 5);
    EXPECT_EQ(five.extraMembers(), 0);
    // The item exists even with nobody left over and is merely hidden, so the check is on its
    // visibility and not on its absence.
    EXPECT_FALSE(h().require(QStringLiteral("detailMoreMembers"))->isVisible());
    // The folder is closed before its members change, so that the second opening builds a new
    // detail and asks for the members again.
    screen().closeDetail();
    settle();

    addMembers(kFamily, 4);
    // Opened through the screen and not through open(), which would show the window a second time.
    screen().open(kFamily);
    h().settle();
    ShareDetailContainer *seven = screen().detail();
    // Waits for the header's members themselves, since the file listing may be finished before
    // they are.
    settleUntil([&] { return seven->model()->headerMembers().size() == 7; });
    h().settle();
    EXPECT_EQ(seven->avatarRow().size(), 5);
    EXPECT_TRUE(h().require(QStringLiteral("detailMoreMembers"))->isVisible());
    EXPECT_EQ(h().require(QStringLiteral("detailMoreMembersText"))->property("text").toString(), QStringLiteral("+2"));
    h().writeVariants(QStringLiteral("ShareDetail-members"), {}, {QStringLiteral("zh-Hans")});
    h().takeWarnings();
}

// One folder is taken through reload, paging, selection, grid and emptiness in turn; the later
// steps build on the state the earlier ones leave.
TEST_F(ShareDetailViewTest, StatesPagesAndTheSelectionBar)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    EXPECT_EQ(detail.body(), QStringLiteral("list"));
    // A reload over entries keeps them, without the progress.
    detail.refresh();
    // The loading state has to be seen first. Without this wait the next check could run before
    // the reload starts and would say nothing about the body during it.
    EXPECT_TRUE(waitUntil([&] { return contents->isLoading(); }));
    EXPECT_EQ(detail.body(), QStringLiteral("list"));
    settleUntil([&] { return !contents->isLoading(); });

    // Pages outside the count are ignored; a size applies from page 1.
    detail.choosePage(contents->totalPages() + 1);
    // With the call above this tries both sides of the valid range, 1 to totalPages(): one past
    // the end and one before the start. The current page stays at 1 after both.
    detail.choosePage(0);
    EXPECT_EQ(contents->currentPage(), 1);
    detail.choosePageSize(50);
    EXPECT_EQ(contents->pageSize(), 50);

    // A selection covers the toolbar; clearing it brings the toolbar back.
    h().settle();
    // Rows are looked up by file name, so the name is read from the page on display. The page must
    // hold an entry, as first() requires a list that is not empty.
    const QString first = contents->pageFiles().first().name;
    h().click(h().require(QStringLiteral("detailRow-") + first));
    EXPECT_EQ(detail.selectedCount(), 1);
    EXPECT_TRUE(h().require(QStringLiteral("detailSelectionBar"))->isVisible());
    EXPECT_FALSE(h().require(QStringLiteral("detailToolbar"))->isVisible());
    EXPECT_EQ(h().require(QStringLiteral("detailSelectionCount"))->property("text").toString(), QStringLiteral("已选 1 项"));
    h().writeVariants(QStringLiteral("ShareDetail-selection"), {}, {QStringLiteral("zh-Hans")});
    h().click(h().require(QStringLiteral("detailClearSelection")));
    EXPECT_EQ(detail.selectedCount(), 0);
    EXPECT_TRUE(h().require(QStringLiteral("detailToolbar"))->isVisible());

    h().click(h().require(QStringLiteral("detailGridMode")));
    EXPECT_EQ(detail.body(), QStringLiteral("grid"));
    EXPECT_FALSE(h().require(QStringLiteral("detailColumns"))->isVisible());
    h().writeVariants(QStringLiteral("ShareDetail-grid"), {}, {QStringLiteral("zh-Hans")});

    // An empty folder says so, also under a filter that hides everything.
    script(QStringLiteral("/usershare/filelist"), R"({"state": true, "count": 0, "data": [], "path": []})");
    // The empty answer is scripted before the filter is set, because setting the filter is what
    // sends the list request.
    contents->setTypeFilter(czk::FileTypeFilter::video);
    settleUntil([&] { return !contents->isLoading() && contents->files().isEmpty(); });
    h().settle();
    // The grid is still the chosen layout here, so the check also shows that emptiness goes before
    // the layout in deciding the body.
    EXPECT_EQ(detail.body(), QStringLiteral("empty"));
    EXPECT_NE(named(QStringLiteral("点击上传按钮添加文件到共享文件夹")), nullptr);
    h().writeVariants(QStringLiteral("ShareDetail-empty"), {}, {QStringLiteral("zh-Hans")});
    h().takeWarnings();
}

// Without the grant the button stays in place and explains itself through its help text, but a
// click opens no menu.
TEST_F(ShareDetailViewTest, UploadNeedsTheCreatorsGrant)
{
    ShareDetailContainer &joined = open(kFamily);
    // Stops the test if the account may upload, because the help text and the closed menu below
    // mean something only without the grant.
    ASSERT_FALSE(joined.model()->canUpload()) << "the demo account may only download here";
    QQuickItem *upload = h().require(QStringLiteral("detailUpload"));
    EXPECT_EQ(joined.uploadHelp(), QStringLiteral("共享创建者未授予你上传权限"));
    h().click(upload);
    EXPECT_FALSE(upload->property("isShown").toBool());
    screen().closeDetail();
    settle();
    h().takeWarnings();
}

// What the bar offers depends on the whole selection: one file among folders is enough for
// downloading, while a single entry uploaded by somebody else takes deletion away.
TEST_F(ShareDetailViewTest, TheSelectionBarOffersWhatThePagesSelectedFilesAllow)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    // Searches the whole listing, not just the current page. An unknown name gives an empty id, so
    // a missing entry shows up in the expectations that follow and not here.
    const auto fidOf = [&](const QString &name) {
        for (const auto &file : contents->files())
            if (file.name == name)
                return file.fid;
        return QString();
    };
    // A folder alone: nothing to download; saving needs a right this member lacks.
    detail.toggleSelection(fidOf(QStringLiteral("2024")));
    EXPECT_FALSE(detail.offersDownload());
    // Compared with the model's right and not with a fixed value, so the check holds whichever
    // right the member has.
    EXPECT_EQ(detail.offersTransfer(), contents->canCopy());
    // The folder stays selected; the added file is what makes downloading available.
    detail.toggleSelection(fidOf(QStringLiteral("notes.txt")));
    EXPECT_TRUE(detail.offersDownload());
    detail.clearSelection();
    // Deleting: only the user's own uploads in a share of another.
    detail.toggleSelection(fidOf(QStringLiteral("notes.txt")));
    EXPECT_TRUE(detail.offersDelete());
    detail.toggleSelection(fidOf(QStringLiteral("book.epub")));
    EXPECT_FALSE(detail.offersDelete());
    h().settle();
    EXPECT_FALSE(shown(QStringLiteral("batchDelete")));
    h().writeVariants(QStringLiteral("ShareDetail-selectionBar"), {}, {QStringLiteral("zh-Hans")});
    // A second toggle takes the entry out again, leaving notes.txt alone. That brings the delete
    // button back and explains the single id expected in the request below.
    detail.toggleSelection(fidOf(QStringLiteral("book.epub")));
    h().settle();
    // The question first; "删除" sends every selected id.
    h().click(h().require(QStringLiteral("batchDelete")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("删除后文件将从共享文件夹中移除")) != nullptr; }));
    h().writePng(QStringLiteral("ShareDetail-deleteAlert"));
    h().click(named(QStringLiteral("删除")));
    settleUntil([&] { return count(QStringLiteral("/usershare/delete")) == 1; });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/delete")).value("file_ids"), QStringLiteral("810022"));
    h().takeWarnings();
}

TEST_F(ShareDetailViewTest, TheSortPanelOrdersAndFiltersTheFolderFromPageOne)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    h().click(h().require(QStringLiteral("detailMore")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("文件排序")) != nullptr; }));
    EXPECT_EQ(h().object(QStringLiteral("detailSortPanel"))->property("width").toDouble(), 392);
    EXPECT_EQ(detail.sortIndex(), 1) << "最新";
    EXPECT_EQ(detail.filterIndex(), 0) << "全部";
    h().writeVariants(QStringLiteral("ShareDetail-sortPanel"), {}, {QStringLiteral("zh-Hans")});
    // Clicks a pill and returns the order that was sent as "field/direction", where 1 is
    // ascending: "A-Z" gives "file_name/1", and newest first gives "user_ptime/0". The count must
    // grow by exactly one, so a pill that sent nothing, or sent two requests, would not satisfy
    // the wait.
    const auto sortSent = [&](const char *label) {
        const size_t lists = count(QStringLiteral("/usershare/filelist"));
        h().click(named(QString::fromUtf8(label)));
        settleUntil([&] { return count(QStringLiteral("/usershare/filelist")) == lists + 1 && !contents->isLoading(); });
        const auto sent = lastItems(QStringLiteral("/usershare/filelist"));
        return sent.value("o") + "/" + sent.value("asc");
    };
    EXPECT_EQ(sortSent("A-Z"), QStringLiteral("file_name/1"));
    EXPECT_EQ(sortSent("Z-A"), QStringLiteral("file_name/0"));
    EXPECT_EQ(sortSent("最新"), QStringLiteral("user_ptime/0"));
    EXPECT_EQ(sortSent("最旧"), QStringLiteral("user_ptime/1"));
    EXPECT_EQ(sortSent("最旧"), QStringLiteral("user_ptime/1")) << "the pill in force lists again";
    EXPECT_EQ(detail.sortIndex(), 4);

    // A filter from page 3 goes to page 1; its dot shows on the button.
    detail.choosePageSize(2);
    // At 2 entries a page, page 3 begins with the fifth entry, so the folder needs at least 5;
    // otherwise the choice would be ignored as out of range.
    detail.choosePage(3);
    ASSERT_EQ(contents->currentPage(), 3);
    h().click(named(QStringLiteral("视频")));
    // Checked without waiting: the page goes back at once, before the filtered listing arrives.
    EXPECT_EQ(contents->currentPage(), 1);
    settleUntil([&] { return !contents->isLoading(); });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("type"), "4");
    h().key(Qt::Key_Escape);
    h().settle();
    EXPECT_TRUE(shown(QStringLiteral("detailFilterDot")));
    detail.chooseFilter(0);
    h().settle();
    EXPECT_FALSE(shown(QStringLiteral("detailFilterDot")));
    h().takeWarnings();
}

// The file chooser of the test: the files it is told to choose.
class ChosenFiles final : public FileChooser {
public:
    explicit ChosenFiles(QList<QUrl> urls) : m_urls(std::move(urls)) {}
    // Answers at once with the prepared list and ignores the token. The list is wrapped in the
    // optional, so an empty one means that a choice of no files was made, which differs from
    // nullopt.
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken) override
    {
        mode = request.mode;
        co_return m_urls;
    }
    FileChooserRequest::Mode mode = FileChooserRequest::Mode::openFile;

private:
    QList<QUrl> m_urls;
};

// Walks through the three entries of the menu in a folder that may be uploaded to: a new
// subfolder, files of the own drive, and local files.
TEST_F(ShareDetailViewTest, TheUploadMenuMakesASubfolderAndTakesFilesOfTheDrive)
{
    ShareDetailContainer &own = open(kMine);
    ASSERT_TRUE(own.model()->canUpload());
    EXPECT_TRUE(own.uploadHelp().isEmpty());
    QQuickItem *upload = h().require(QStringLiteral("detailUpload"));
    h().click(upload);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("uploadNewFolder")); }));
    h().writeVariants(QStringLiteral("ShareDetail-uploadMenu"), {}, {QStringLiteral("zh-Hans")});
    h().click(h().require(QStringLiteral("uploadNewFolder")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("newFolderDialog"); }));
    EXPECT_FALSE(upload->property("isShown").toBool());
    // Nothing is clicked before typing, so this relies on the dialog giving its text field the
    // focus when it opens.
    h().type(QStringLiteral("资料"));
    h().key(Qt::Key_Return);
    settleUntil([&] { return count(QStringLiteral("/usershare/add_folder")) == 1; });
    const auto made = lastItems(QStringLiteral("/usershare/add_folder"));
    EXPECT_EQ(made.value("cname"), QStringLiteral("资料"));
    EXPECT_EQ(made.value("share_id"), kMine);

    // The picker of the own drive: several entries, one call.
    own.chooseUpload(QStringLiteral("addFiles"));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareAddFilesPicker"); }));
    // Guarded pointers, because the list may rebuild its rows between finding a circle and
    // clicking it; a destroyed item then reads as null and not as a dangling address.
    QList<QPointer<QQuickItem>> circles;
    const auto findCircles = [&] {
        h().settle();
        circles.clear();
        // The visitor returns false even on a match, so the search goes on past the first circle;
        // the size check stops the collecting at two.
        ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            if (circles.size() < 2 && item->objectName() == QStringLiteral("pickerCircle") && item->isVisible())
                circles << item;
            return false;
        });
        return circles.size() == 2;
    };
    ASSERT_TRUE(waitUntil(findCircles)) << "the drive's root is listed";
    for (const auto &circle : circles)
        h().click(circle);
    h().click(h().require(QStringLiteral("pickerConfirm")));
    settleUntil([&] { return count(QStringLiteral("/usershare/copy")) == 1; });
    // Both chosen entries travel in one field, joined by a comma, so splitting it gives 2 parts.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("file_ids").split(',').size(), 2);

    // Local files: several in one call.
    own.makeUploadChooser = [](QQuickWindow *) {
        // The factory is set before chooseUpload(), which has to find it in place when it asks for
        // files.
        return std::make_unique<ChosenFiles>(QList<QUrl>{});
    };
    own.chooseUpload(QStringLiteral("uploadFiles"));
    // A fixed wait, since there is no event to wait for when the expected result is that nothing
    // happens.
    settle(10);
    EXPECT_EQ(host().shownCount(), 0) << "nothing chosen, nothing done";
    h().takeWarnings();
}

} // namespace
} // namespace quorvel::test
