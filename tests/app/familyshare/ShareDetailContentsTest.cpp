// The entries of an opened shared folder over the stand-in: rows and cells with their notices,
// uploaders, hover bars and menus; opening each kind of file in its viewer with the share's
// id; the selection bar across pages; the rubber band in the list and the grid; the crumbs'
// subfolder menus; the report dialog from a row to the service. The PNGs of each.
#include "tests/app/familyshare/FamilyShareScreenFixture.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/AppDestinations.h"
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/features/familyshare/ShareDetailContainer.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/photo/PhotoViewerWindowController.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/preview/DocEditorWindowController.h"
#include "Quorvel/features/preview/PreviewWindowController.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QTest>
#include <QUrlQuery>

namespace quorvel::test {
namespace {

QStringList names(const QList<czk::FileItem> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << item.name;
    return out;
}

// The chooser of the test: the files it is told to choose.
class ChosenFiles final : public FileChooser {
public:
    explicit ChosenFiles(QList<QUrl> urls) : m_urls(std::move(urls)) {}
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest, platform::CancelToken) override
    {
        co_return m_urls;
    }

private:
    QList<QUrl> m_urls;
};

class ShareDetailContentsTest : public FamilyShareScreenTest {
protected:
    void TearDown() override
    {
        DocEditorWindowController::setPageOpener({});
        if (PhotoViewerWindowController *photos = env().viewerWindows().photos.open())
            photos->close();
        if (PreviewWindowController *preview = env().viewerWindows().preview.open())
            preview->close();
        if (m_video)
            m_video->close();
        settle();
        FamilyShareScreenTest::TearDown();
        m_video.reset();
        m_audio.reset();
    }
    ShareDetailContainer &open(const QString &shareId, ScreenOptions options = {.size = {960, 620}})
    {
        const size_t lists = count(QStringLiteral("/usershare/filelist"));
        show(options);
        screen().open(shareId);
        h().settle();
        ShareDetailContainer *detail = screen().detail();
        EXPECT_NE(detail, nullptr);
        // The contents are asked for once the view has appeared: until then the model is not
        // loading either.
        settleUntil([&] {
            return count(QStringLiteral("/usershare/filelist")) > lists && !detail->model()->isLoading()
                   && count(QStringLiteral("/usershare/member")) >= 1;
        });
        EXPECT_TRUE(h().settleAnimations());
        return *detail;
    }
    void enter(ShareDetailContainer &detail, const QString &name)
    {
        const int depth = int(detail.model()->pathStack().size());
        const size_t lists = count(QStringLiteral("/usershare/filelist"));
        detail.act(QStringLiteral("open"), fidOf(detail, name));
        // The listing is asked for once the screen gets to it: wait for it to be answered.
        settleUntil([&] {
            return count(QStringLiteral("/usershare/filelist")) > lists && !detail.model()->isLoading()
                   && detail.model()->pathStack().size() == depth + 1;
        });
        h().settle();
    }
    QString fidOf(ShareDetailContainer &detail, const QString &name)
    {
        for (const auto &file : detail.model()->files())
            if (file.name == name)
                return file.fid;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return QString();
    }
    QVariantMap entryOf(ShareDetailContainer &detail, const QString &name)
    {
        for (const QVariant &entry : detail.entries())
            if (entry.toMap().value("name").toString() == name)
                return entry.toMap();
        return {};
    }
    QStringList barOf(const QVariantMap &entry)
    {
        QStringList actions;
        for (const QVariant &button : entry.value("actions").toList())
            actions << button.toMap().value("action").toString();
        return actions;
    }
    // The item of that name inside `outer` (delegates of repeaters too).
    QQuickItem *inside(QQuickItem *outer, const QString &name)
    {
        return ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            return item->objectName() == name && outer->isAncestorOf(item);
        });
    }
    QString toastText(ShareDetailContainer &detail) { return detail.model()->toastText(); }
    void players()
    {
        m_audio = std::make_unique<AudioPlayerCoordinator>(czk::FFmpegPlayerEngine::factory());
        m_video = std::make_unique<VideoPlayerCoordinator>(*m_audio, czk::FFmpegPlayerEngine::factory());
        env().setPlayers(m_video.get(), m_audio.get());
    }
    // A folder listing of the stand-in's form, with these entries.
    void scriptListing(const nlohmann::json &entries, int times = 1)
    {
        const nlohmann::json body{{"state", true}, {"count", entries.size()}, {"data", entries},
                                  {"path", nlohmann::json::array({{{"cid", "810001"}, {"name", "家庭相册"}}})}};
        script(QStringLiteral("/usershare/filelist"), QByteArray::fromStdString(body.dump()), times);
    }
    std::unique_ptr<AudioPlayerCoordinator> m_audio;
    std::unique_ptr<VideoPlayerCoordinator> m_video;
};

TEST_F(ShareDetailContentsTest, RowsShowReviewsUploadersAndWhatTheyOffer)
{
    ShareDetailContainer &detail = open(kFamily);
    // A joined share with the download right only: the other's violating file offers report
    // alone; the user's own file download, delete and report; folders open from their menu.
    const QVariantMap violating = entryOf(detail, QStringLiteral("report.pdf"));
    EXPECT_EQ(violating.value("notice").toString(), QStringLiteral("文件内含违规内容"));
    EXPECT_TRUE(violating.value("noticeDanger").toBool());
    EXPECT_EQ(barOf(violating), QStringList{"report"});
    EXPECT_EQ(violating.value("menu").toStringList(), (QStringList{"divider", "report"}));
    const QVariantMap own = entryOf(detail, QStringLiteral("notes.txt"));
    EXPECT_EQ(own.value("notice").toString(), QStringLiteral("系统处理中，处理完成后即可共享"));
    EXPECT_FALSE(own.value("noticeDanger").toBool());
    EXPECT_EQ(barOf(own), (QStringList{"download", "delete", "report"}));
    EXPECT_EQ(entryOf(detail, QStringLiteral("photos.zip")).value("notice").toString(), QStringLiteral("人工审核中"));
    EXPECT_EQ(entryOf(detail, QStringLiteral("2024")).value("menu").toStringList(), (QStringList{"open", "divider", "report"}));

    // The hover bar over the uploader column, and the menu of the secondary click.
    QQuickItem *row = h().require(QStringLiteral("detailRow-notes.txt"));
    h().hover(row);
    QQuickItem *bar = inside(row, QStringLiteral("rowActions"));
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_NE(inside(row, QStringLiteral("rowAction-delete")), nullptr);
    EXPECT_EQ(inside(row, QStringLiteral("rowUploader"))->property("text").toString(), QStringLiteral("演示用户"));
    detail.toggleSelection(fidOf(detail, QStringLiteral("book.epub")));
    h().settle();
    h().writeVariants(QStringLiteral("ShareDetail-rows"), {}, {QStringLiteral("zh-Hans")});

    // Level 0: the name at 11.5 points, the uploader at 11.
    h().setFontLevel(0);
    h().settle();
    row = h().require(QStringLiteral("detailRow-notes.txt"));
    EXPECT_EQ(ScreenHarness::fontPixels(inside(row, QStringLiteral("rowName"))), 11.5);
    EXPECT_EQ(ScreenHarness::fontPixels(inside(row, QStringLiteral("rowUploader"))), 11);
    h().setFontLevel(1);
    h().unhover();

    // By keyboard: a focused row shows its bar, Space selects it, Return opens it.
    row = h().require(QStringLiteral("detailRow-song.mp3"));
    row->forceActiveFocus();
    h().settle();
    EXPECT_TRUE(inside(row, QStringLiteral("rowActions"))->isVisible());
    const QString song = fidOf(detail, QStringLiteral("song.mp3"));
    h().key(Qt::Key_Space);
    EXPECT_TRUE(detail.model()->selected().contains(song));
    h().require(QStringLiteral("detailRow-2024"))->forceActiveFocus();
    const size_t lists = count(QStringLiteral("/usershare/filelist"));
    h().key(Qt::Key_Return);
    settleUntil([&] {
        return count(QStringLiteral("/usershare/filelist")) > lists && !detail.model()->isLoading()
               && detail.model()->pathStack().size() == 2;
    });
    detail.goToCrumb(0);
    settleUntil([&] { return !detail.model()->isLoading() && detail.model()->pathStack().size() == 1 && shown(QStringLiteral("detailRow-notes.txt")); });

    h().click(h().require(QStringLiteral("detailGridMode")));
    h().settle();
    QQuickItem *cell = h().require(QStringLiteral("detailCell-notes.txt"));
    h().hover(cell);
    QQuickItem *cellBar = inside(cell, QStringLiteral("cellActions"));
    ASSERT_TRUE(cellBar && cellBar->isVisible());
    EXPECT_NE(inside(cell, QStringLiteral("cellAction-delete")), nullptr);
    h().writeVariants(QStringLiteral("ShareDetail-cells"), {}, {QStringLiteral("zh-Hans")});
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, VideosShowTheirDurationAndAnUploaderWithoutANameAQuestionMark)
{
    scriptListing(nlohmann::json::array(
        {{{"fid", "910001"}, {"n", "long.mp4"}, {"s", 4096}, {"pc", "pcl"}, {"te", 1700000000}, {"ico", "mp4"},
          {"iv", 1}, {"play_long", 3725}, {"funame", ""}, {"fuuid", "7"}, {"fvs", 0}, {"fc", 1}},
         {{"fid", "910002"}, {"n", "short.mkv"}, {"s", 4096}, {"pc", "pcs"}, {"te", 1700000000}, {"ico", "mkv"},
          {"iv", 1}, {"play_long", 65}, {"funame", "Chen"}, {"fuuid", "2000003"}, {"fvs", 0}, {"fc", 1}},
         {{"fid", "910003"}, {"n", "none.mp4"}, {"s", 4096}, {"pc", "pcn"}, {"te", 1700000000}, {"ico", "mp4"},
          {"iv", 1}, {"play_long", 0}, {"funame", "Chen"}, {"fuuid", "2000003"}, {"fvs", 0}, {"fc", 1}}}));
    ShareDetailContainer &detail = open(kFamily);
    const auto strip = [&](const QString &name) {
        return entryOf(detail, name).value("rowThumb").toMap().value("durationText").toString();
    };
    EXPECT_EQ(strip(QStringLiteral("long.mp4")), QStringLiteral("1:02:05"));
    EXPECT_EQ(strip(QStringLiteral("short.mkv")), QStringLiteral("01:05"));
    EXPECT_EQ(strip(QStringLiteral("none.mp4")), QString());
    EXPECT_EQ(entryOf(detail, QStringLiteral("long.mp4")).value("avatarName").toString(), QStringLiteral("?"));
    QQuickItem *row = h().require(QStringLiteral("detailRow-long.mp4"));
    EXPECT_TRUE(inside(row, QStringLiteral("rowUploader"))->property("text").toString().isEmpty());
    EXPECT_EQ(ScreenHarness::fontPixels(inside(row, QStringLiteral("shareThumbDurationText"))), 6.4);
    h().writeVariants(QStringLiteral("ShareDetail-durations"), {}, {QStringLiteral("zh-Hans")});
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, OpeningSendsEachKindToItsViewerWithTheShare)
{
    players();
    std::vector<QUrl> pages;
    DocEditorWindowController::setPageOpener(
        [&](const QString &, const QUrl &url, const std::map<QString, QString> &) { pages.push_back(url); });
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();

    // Audio plays the folder's audio files; a violating file and an unknown type are refused.
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("song.mp3")));
    ASSERT_TRUE(m_audio->hasModel());
    EXPECT_EQ(names(m_audio->model()->tracks()), QStringList{"song.mp3"});
    // Closed at once: its engine cannot reach the stand-in's file host, and its failure (a
    // warning) came while the view was up where the rest of the test outlasted the engine's
    // retries, on a loaded machine.
    m_audio->close();
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("report.pdf")));
    EXPECT_EQ(toastText(detail), QStringLiteral("文件内含违规内容，无法预览"));
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("book.epub")));
    EXPECT_EQ(toastText(detail), QStringLiteral("暂不支持预览「book.epub」，可下载或转存后查看"));
    // Text opens the preview window with the folder's previewable files.
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("notes.txt")));
    PreviewWindowController *preview = env().viewerWindows().preview.open();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(names(preview->items()), QStringList{"notes.txt"}) << "the violating PDF is left out";
    preview->close();
    settle();

    // A folder is entered at page 1; its picture opens the photo viewer in the share.
    enter(detail, QStringLiteral("2024"));
    EXPECT_EQ(contents->currentPage(), 1);
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("beach.jpg")));
    PhotoViewerWindowController *photos = env().viewerWindows().photos.open();
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(names(photos->items()), QStringList{"beach.jpg"});
    EXPECT_EQ(photos->index(), 0);
    photos->close();
    settle();
    // The video needs membership: the prompt, no player.
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("clip.mp4")));
    EXPECT_TRUE(env().membershipGuide().has_value());
    EXPECT_EQ(m_video->model(), nullptr);

    // Office documents open their location page in the share; without a pick code nothing.
    scriptListing(nlohmann::json::array(
        {{{"fid", "910010"}, {"n", "Plan.DOCX"}, {"s", 10}, {"pc", "pc 1"}, {"sha", "ABC"}, {"te", 1700000000},
          {"ico", "docx"}, {"funame", "Chen"}, {"fuuid", "2000003"}, {"fvs", 0}, {"fc", 1}},
         {{"fid", "910011"}, {"n", "blank.xls"}, {"s", 10}, {"pc", ""}, {"te", 1700000000}, {"ico", "xls"},
          {"funame", "Chen"}, {"fuuid", "2000003"}, {"fvs", 0}, {"fc", 1}}}));
    detail.goToCrumb(0);
    settleUntil([&] {
        return !contents->isLoading() && contents->pathStack().size() == 1 && contents->files().size() == 2
               && contents->files()[0].name == QStringLiteral("Plan.DOCX");
    });
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("blank.xls")));
    EXPECT_TRUE(pages.empty());
    detail.act(QStringLiteral("open"), fidOf(detail, QStringLiteral("Plan.DOCX")));
    ASSERT_EQ(pages.size(), 1u);
    const QUrlQuery query(pages[0]);
    EXPECT_EQ(query.queryItemValue("pickcode"), QStringLiteral("pc 1"));
    EXPECT_EQ(query.queryItemValue("ico"), QStringLiteral("docx"));
    EXPECT_EQ(query.queryItemValue("share_id"), kFamily);
    EXPECT_EQ(query.queryItemValue("sha1"), QStringLiteral("ABC"));
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, TheSelectionBarCountsEveryPageAndActsOnThePageShown)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    // Six entries, two a page: 2024 and book.epub first (folders first, then by time).
    detail.choosePageSize(2);
    const QString first = contents->pageFiles()[1].fid;
    detail.toggleSelection(first);
    detail.choosePage(3);
    const QString third = contents->pageFiles()[0].fid;
    detail.toggleSelection(third);
    EXPECT_EQ(detail.selectedCount(), 2);
    EXPECT_EQ(contents->selectedPageFiles().size(), 1);
    // Only ids of other pages: no download, no delete, and an empty report.
    detail.choosePage(2);
    h().settle();
    EXPECT_FALSE(detail.offersDownload());
    EXPECT_FALSE(detail.offersDelete());
    EXPECT_TRUE(shown(QStringLiteral("batchReport")));
    detail.reportSelected();
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("reportDialog"); }));
    EXPECT_EQ(qvariant_cast<QObject *>(host().currentSheet()->property("model"))->property("files").toList().size(), 0);
    h().click(h().require(QStringLiteral("reportClose")));
    ASSERT_TRUE(waitUntil([&] { return sheetName().isEmpty(); }));
    EXPECT_EQ(count(QStringLiteral("/files/report_push")), 0u) << "the close glyph sends nothing";
    // Submitted without files it closes and sends nothing either.
    detail.reportSelected();
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("reportDialog"); }));
    h().click(h().require(QStringLiteral("reportOption-ad")));
    h().click(h().require(QStringLiteral("reportReason")));
    h().type(QStringLiteral("广告"));
    h().click(h().require(QStringLiteral("reportSubmit")));
    ASSERT_TRUE(waitUntil([&] { return sheetName().isEmpty(); }));
    settle(5);
    EXPECT_EQ(count(QStringLiteral("/files/report_push")), 0u);

    // Every selected violation: saving refuses before any picker.
    describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), "1,4,8"}}}});
    detail.refresh();
    settleUntil([&] { return !contents->isLoading() && contents->canCopy(); });
    detail.choosePageSize(20);
    detail.toggleSelection(fidOf(detail, QStringLiteral("report.pdf")));
    detail.transferSelected();
    EXPECT_EQ(toastText(detail), QStringLiteral("文件内含违规内容，无法转存"));
    settle(5);
    EXPECT_EQ(host().shownCount(), 0);
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, TheRubberBandSelectsRowsFromItsBase)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    const auto ids = [&](std::initializer_list<int> rows) {
        QSet<QString> set;
        for (int row : rows)
            set << contents->pageFiles()[row].fid;
        return set;
    };
    const auto drag = [&](double y0, double y1, bool ctrl, double width = 1) {
        detail.marqueeMoved(100, y0, 100 + width, y1, ctrl, false, 0);
    };
    // From an unselected row: rows 0 to 2; shrinking drops row 2; a bottom edge on a boundary
    // stops there.
    drag(10, 120, false);
    EXPECT_EQ(contents->selected(), ids({0, 1, 2}));
    EXPECT_TRUE(detail.hasMarqueeRect());
    drag(10, 60, false);
    EXPECT_EQ(contents->selected(), ids({0, 1}));
    drag(10, 104, false);
    EXPECT_EQ(contents->selected(), ids({0, 1}));
    drag(10, -5, false);
    EXPECT_EQ(contents->selected(), ids({0})) << "upwards from row 0";
    detail.marqueeEnded();
    EXPECT_FALSE(detail.hasMarqueeRect());

    // From a selected row: nothing for the whole drag.
    detail.marqueeMoved(100, 20, 100, 200, false, false, 0);
    EXPECT_FALSE(detail.hasMarqueeRect());
    EXPECT_EQ(contents->selected(), ids({0}));
    detail.marqueeEnded();
    // With Ctrl it adds to the selection; a band above the content selects just its base.
    detail.marqueeMoved(0, 160, 0, 170, true, false, 0);
    EXPECT_EQ(contents->selected(), ids({0, 3}));
    detail.marqueeMoved(0, 160, 0, -20, true, false, 0);
    EXPECT_EQ(contents->selected(), ids({0, 1, 2, 3}));
    detail.marqueeEnded();
    detail.marqueeMoved(0, -40, 0, -2, true, false, 0);
    EXPECT_EQ(contents->selected(), ids({0, 1, 2, 3}));
    detail.marqueeEnded();
    // Without Ctrl it replaces, ids of other pages too.
    contents->setSelected(contents->selected() + QSet<QString>{QStringLiteral("elsewhere")});
    drag(270, 275, false);
    EXPECT_EQ(contents->selected(), ids({5}));
    detail.marqueeEnded();

    // The view: a press moved less than 10 points is no drag; a longer one draws the band.
    QQuickItem *list = h().require(QStringLiteral("detailEntries"));
    const QSet<QString> before = contents->selected();
    h().press(list, {400, 60});
    h().moveTo(list, {405, 66});
    EXPECT_FALSE(detail.hasMarqueeRect());
    h().release(list, {405, 66});
    EXPECT_EQ(contents->selected(), before + ids({1})) << "a click on row 1";
    h().press(list, {400, 30});
    h().moveTo(list, {420, 60});
    h().moveTo(list, {440, 130});
    EXPECT_TRUE(detail.hasMarqueeRect());
    EXPECT_EQ(contents->selected(), ids({0, 1, 2}));
    h().writeVariants(QStringLiteral("ShareDetail-marquee"), {}, {QStringLiteral("zh-Hans")});
    h().release(list, {440, 130});
    EXPECT_FALSE(detail.hasMarqueeRect());
    // A click beside the rows clears everything.
    ASSERT_GT(list->height(), 6 * 52 + 20);
    h().click(list, QPointF(400, list->height() - 10));
    EXPECT_TRUE(contents->selected().isEmpty());

    // Two clicks on a row open it, though the first one's selection makes the rows anew.
    const size_t lists = count(QStringLiteral("/usershare/filelist"));
    QQuickItem *folder = h().require(QStringLiteral("detailRow-2024"));
    QTest::mouseDClick(h().window(), Qt::LeftButton, {}, folder->mapToScene({200, 26}).toPoint());
    settleUntil([&] {
        return count(QStringLiteral("/usershare/filelist")) > lists && !contents->isLoading()
               && contents->pathStack().size() == 2;
    });
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, TheRubberBandSelectsCellsItsRectangleMeets)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    h().click(h().require(QStringLiteral("detailGridMode")));
    h().settle();
    const double width = h().require(QStringLiteral("detailGrid"))->width();
    const int columns = ShareDetailContainer::gridColumns(width);
    ASSERT_GE(columns, 3);
    const QRectF first = ShareDetailContainer::gridCellFrame(0, width);
    const QRectF second = ShareDetailContainer::gridCellFrame(1, width);
    EXPECT_GE(first.width(), 108);
    EXPECT_LE(first.width(), 140);
    EXPECT_EQ(second.left() - first.right(), 8);
    // From the first cell's edge over the gap into the second: both.
    detail.marqueeMoved(first.right() - 3, 2, second.left() + 5, 40, false, true, width);
    EXPECT_EQ(contents->selected(), (QSet<QString>{contents->pageFiles()[0].fid, contents->pageFiles()[1].fid}));
    detail.marqueeEnded();
    // In the gap alone: nothing; the grid's cell under the pointer is what a drag starts on.
    detail.marqueeMoved(first.right() + 1, 2, first.right() + 6, 40, false, true, width);
    EXPECT_TRUE(contents->selected().isEmpty());
    detail.marqueeEnded();
    detail.toggleSelection(contents->pageFiles()[0].fid);
    detail.marqueeMoved(first.center().x(), first.center().y(), 900, 400, false, true, width);
    EXPECT_FALSE(detail.hasMarqueeRect()) << "started on a selected cell";
    detail.marqueeEnded();
    detail.backgroundTapped(first.center().x(), first.center().y(), true, width);
    EXPECT_EQ(contents->selected().size(), 1) << "a click on a cell is the cell's";
    detail.backgroundTapped(2, 2, true, width);
    EXPECT_TRUE(contents->selected().isEmpty());
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, SeparatorsListTheSubfoldersOfTheCrumbBefore)
{
    ShareDetailContainer &detail = open(kFamily);
    FamilyShareDetailViewModel *contents = detail.model();
    EXPECT_EQ(h().item(QStringLiteral("crumbSeparator-0")), nullptr) << "one crumb, no separator";
    enter(detail, QStringLiteral("2024"));
    QQuickItem *separator = h().require(QStringLiteral("crumbSeparator-0"));
    EXPECT_EQ(h().item(QStringLiteral("crumbSeparator-1")), nullptr);
    const size_t lists = count(QStringLiteral("/usershare/filelist"));
    h().click(separator);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("subfolderRow-2024")); }));
    EXPECT_EQ(count(QStringLiteral("/usershare/filelist")), lists + 1);
    const auto sent = lastItems(QStringLiteral("/usershare/filelist"));
    EXPECT_EQ(sent.value("cid"), kFamilyTop);
    EXPECT_EQ(sent.value("limit"), QStringLiteral("1000"));
    EXPECT_TRUE(shown(QStringLiteral("subfolderCheck"))) << "the open folder is marked";
    h().writeVariants(QStringLiteral("ShareDetail-subfolderMenu"), {}, {QStringLiteral("zh-Hans")});
    // The marked row lists the same folder again from page 1.
    contents->setCurrentPage(1);
    h().click(h().require(QStringLiteral("subfolderRow-2024")));
    settleUntil([&] { return !contents->isLoading() && count(QStringLiteral("/usershare/filelist")) == lists + 2; });
    EXPECT_EQ(contents->pathStack().size(), 2);
    EXPECT_FALSE(shown(QStringLiteral("subfolderMenu")));

    // A failed load offers "重新加载", which asks again; reopening asks again too.
    scriptFailure(QStringLiteral("/usershare/filelist"), 500, QStringLiteral("忙"));
    h().click(h().require(QStringLiteral("crumbSeparator-0")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("subfolderFailed")); }));
    h().writeVariants(QStringLiteral("ShareDetail-subfolderFailed"), {}, {QStringLiteral("zh-Hans")});
    EXPECT_TRUE(contents->errorMessageText().isEmpty()) << "the menu's failure is its own";
    const size_t failed = count(QStringLiteral("/usershare/filelist"));
    h().click(h().require(QStringLiteral("subfolderReload")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("subfolderRow-2024")); }));
    EXPECT_EQ(count(QStringLiteral("/usershare/filelist")), failed + 1);
    h().key(Qt::Key_Escape);
    h().settle();
    // A folder without subfolders.
    scriptListing(nlohmann::json::array());
    h().click(h().require(QStringLiteral("crumbSeparator-0")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("subfolderEmpty")); }));
    EXPECT_EQ(count(QStringLiteral("/usershare/filelist")), failed + 2);
    h().writeVariants(QStringLiteral("ShareDetail-subfolderEmpty"), {}, {QStringLiteral("zh-Hans")});
    h().key(Qt::Key_Escape);
    h().takeWarnings();
}

TEST_F(ShareDetailContentsTest, ARowsReportGoesOutWithItsUploadedPictures)
{
    ShareDetailContainer &detail = open(kFamily);
    const QString root = qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/reports/");
    detail.makeImageChooser = [&](QQuickWindow *) {
        return std::make_unique<ChosenFiles>(QList<QUrl>{QUrl::fromLocalFile(root + "shot.png"),
                                                         QUrl::fromLocalFile(root + "broken.png"),
                                                         QUrl::fromLocalFile(root + "shot.heic")});
    };
    detail.act(QStringLiteral("report"), fidOf(detail, QStringLiteral("book.epub")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("reportDialog"); }));
    EXPECT_FALSE(h().require(QStringLiteral("reportSubmit"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("reportFileCount")));
    h().writeVariants(QStringLiteral("ShareDetail-reportEmpty"), {}, {QStringLiteral("zh-Hans")});

    // The pictures upload while shown: the answers wait at a gate until the PNG is written.
    service().holdAnswersAt(QStringLiteral("/reportimg"), QStringLiteral("reportImages"), 2);
    h().click(h().require(QStringLiteral("reportOption-copyright")));
    h().click(h().require(QStringLiteral("reportReason")));
    h().type(QStringLiteral("  盗用"));
    h().key(Qt::Key_Return);
    h().type(QStringLiteral("作品  "));
    h().click(h().require(QStringLiteral("reportAddImage")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("reportImageUploading")); }));
    EXPECT_TRUE(h().require(QStringLiteral("reportSubmit"))->isEnabled());
    h().writePng(QStringLiteral("ShareDetail-reportUploading"));
    service().openGate(QStringLiteral("reportImages"));
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("reportImageUploading")); }, std::chrono::seconds(30)));
    h().writeVariants(QStringLiteral("ShareDetail-reportFilled"), {}, {QStringLiteral("zh-Hans")});
    h().click(h().require(QStringLiteral("reportSubmit")));
    settleUntil([&] { return count(QStringLiteral("/files/report_push")) == 1; });
    EXPECT_TRUE(sheetName().isEmpty());
    const auto form = lastItems(QStringLiteral("/files/report_push"));
    EXPECT_EQ(form.value("report_type"), QStringLiteral("copyright"));
    EXPECT_EQ(form.value("report_reason"), QStringLiteral("盗用\n作品"));
    EXPECT_EQ(form.value("report_pic").split(',').size(), 2) << "the broken file added nothing";
    settleUntil([&] { return toastText(detail) == QStringLiteral("举报已提交，我们会尽快处理"); });

    // A failed picture upload says so and adds no tile.
    ScriptedAnswer refused;
    refused.method = "POST";
    refused.path = QStringLiteral("/3.0/imginitupload.php");
    refused.json = QByteArray(R"({"state": false, "error": "忙"})");
    service().script(refused);
    detail.makeImageChooser = [&](QQuickWindow *) {
        return std::make_unique<ChosenFiles>(QList<QUrl>{QUrl::fromLocalFile(root + "shot.png")});
    };
    detail.act(QStringLiteral("report"), fidOf(detail, QStringLiteral("book.epub")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("reportDialog"); }));
    h().click(h().require(QStringLiteral("reportAddImage")));
    settleUntil([&] { return toastText(detail) == QStringLiteral("图片「shot.png」上传失败"); });
    h().key(Qt::Key_Escape);
    h().takeWarnings();
}

} // namespace
} // namespace quorvel::test
