// An entry's page of the video library offscreen over the stand-in's library: before and after
// the load, a failed first load, "刷新", the cover switch, the files as list, grid and numbers
// with the pager, the removal of a file, the related entries, the description and people
// collapsed and expanded, and the edit sheet cancelled and saved; controls found by their
// accessible names (sharing and deleting, alike in both libraries, are MediaDetailViewScreenTest's).
#include "tests/app/medialibrary/MediaDetailScreenFixture.h"

#include "Quorvel/features/medialibrary/MediaEditSheetState.h"
#include "Quorvel/features/watch/WatchDetailPage.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// Runs the shared screen fixture with the video library's model and page. A test shows an entry,
// works the controls through m_harness and reads both the page and m_model, since the two have to
// agree. named() gives null when no control has that accessible name, and several tests use this
// to check that something is absent.
class WatchDetailViewScreenTest : public MediaDetailScreenFixture<WatchDetailViewModel, WatchDetailPage> {
protected:
    WatchDetailViewScreenTest() : MediaDetailScreenFixture(QStringLiteral("watch")) {}
    // Not loading is not enough: a model whose load has not begun is not loading either. Only a
    // detail or an error shows that a load has come to its end.
    bool loaded() const override { return !m_model->isLoading() && (m_model->hasDetail() || m_model->hasError()); }
    // The loading mark shows (and turns) only while the page loads; it keeps its place.
    bool spinning() const
    {
        QQuickItem *mark = m_harness->require("watchDetailLoading");
        // Because the mark keeps its place when idle, being present says nothing; its opacity and
        // its running state do.
        return mark->opacity() > 0 && mark->property("running").toBool();
    }
    // Entries made by the stand-in for these tests (tests/service/README.md, watch_detail).
    static nlohmann::json makeEntries(const nlohmann::json &body)
    {
        return nlohmann::json::parse(service()
                                         .testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                      QStringLiteral("/__test/multimedia/watch_detail"),
                                                      QByteArray::fromStdString(body.dump()))
                                         .toStdString());
    }
    // The key is the count as text, so 50 reads sizes["50"]. at() throws for a size that was not
    // asked for, which fails the test at once.
    static qint64 sized(const nlohmann::json &made, int count) { return made.at("sizes").at(std::to_string(count)).get<qint64>(); }
    // Gives back the id from the service, ready for show(). The caller below leaves the edit
    // without an id and gets an entry of its own.
    qint64 save(const czk::WatchDetailEdit &edit)
    {
        czk::WatchService service(env().apiClient());
        return run(service.saveDetail(edit));
    }
};

TEST_F(WatchDetailViewScreenTest, BeforeTheLoadAfterItAFailedFirstLoadAndRefresh)
{
    // Held at a gate until swept: the page shows what the opener knew.
    service().holdAnswersAt(QStringLiteral("/multimedia/watch"), QStringLiteral("watchDetail"), 2); // the detail and the children
    // The last false lets show() return with the load unfinished. Waiting for it here could not
    // end, since the gate is opened only further down.
    show(201, false, false);
    EXPECT_EQ(m_harness->require("watchDetailTitle")->property("text").toString(), QStringLiteral("起初的标题"));
    EXPECT_FALSE(m_harness->require("watchDetailMore")->isEnabled());
    EXPECT_FALSE(shown("watchDetailActionBar"));
    EXPECT_TRUE(spinning());
    variants(QStringLiteral("watch-detail-loading"));
    service().openGate(QStringLiteral("watchDetail"));
    EXPECT_TRUE(waitUntil([&] { return loaded(); }));
    m_harness->settle();

    EXPECT_EQ(m_harness->require("watchDetailTitle")->property("text").toString(), QStringLiteral("旅行 Travel"));
    EXPECT_TRUE(m_harness->require("watchDetailMore")->isEnabled());
    EXPECT_TRUE(shown("watchDetailActionBar"));
    EXPECT_FALSE(spinning());
    for (const char *name : {"国家/地区：中国", "发行日期：2023", "时长：1:02:05", "IMDB 7.5", "Ada Lens", "纪录片"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    for (const char *name : {"返回", "更多", "播放全部", "添加文件", "关联详情", "编辑详情", "设为合集", "分享", "删除",
                             "列表", "宫格", "序号", "关联文件 (1)"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;

    // "刷新" shows the spinner even with the detail shown.
    m_harness->click(named(QStringLiteral("更多")));
    // The hold is set before the click so that it catches both requests of the refresh. While they
    // wait the page stays in its loading state, and the spinner cannot come and go unseen.
    service().holdAnswersAt(QStringLiteral("/multimedia/watch"), QStringLiteral("watchDetailRefresh"), 2);
    m_harness->click(named(QStringLiteral("刷新")));
    EXPECT_TRUE(waitUntil([&] { return spinning(); }));
    service().openGate(QStringLiteral("watchDetailRefresh"));
    EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));

    // Here it is the file listing that fails, not the detail. On a first load that is enough for
    // the error page, as there is nothing older to keep showing.
    script(QStringLiteral("/multimedia/relate_file"), R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    show(201);
    EXPECT_TRUE(shown("watchDetailError"));
    EXPECT_FALSE(shown("watchDetailScroll"));
    variants(QStringLiteral("watch-detail-failed"));
    // The scripted failure was used up by the first load, so the retry gets the library's normal
    // answer.
    m_harness->click(named(QStringLiteral("重试")));
    EXPECT_TRUE(waitUntil([&] { return m_model->hasDetail(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("watchDetailScroll"));
    m_harness->takeWarnings();
}

TEST_F(WatchDetailViewScreenTest, AFullEntryCollapsesItsDescriptionAndPeopleUntilExpanded)
{
    const qint64 id = makeEntries({{"sizes", nlohmann::json::array()}}).at("full").get<qint64>();
    // The window size is fixed because the people wrap by width: a wider window could fit them
    // into three rows, and then there would be nothing to collapse.
    show(id, false, true, {900, 760});
    ASSERT_EQ(m_model->files().size(), 4);
    for (const char *name : {"语言：国语", "国家/地区：中国大陆", "发行日期：2024-05-01", "时长：01:15", "文件数：4 个",
                             "豆瓣 8.6", "烂番茄 8.0", "IMDB 7.9", "影迷评分 8.0", "Other 6.5", "场景：学习", "相关人员",
                             "关联详情 (2)"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    // A field without a value shows no label either, so the page has no bare "版本：".
    EXPECT_EQ(named(QStringLiteral("版本：")), nullptr);

    // Six lines: five shown and "查看更多".
    EXPECT_TRUE(m_harness->require("watchDetailDescription")->property("truncated").toBool());
    ASSERT_NE(named(QStringLiteral("查看更多")), nullptr);
    // Past three rows of people: cut at the third, "展开".
    QQuickItem *flow = m_harness->require("watchDetailPeople");
    QSet<int> rows;
    double chip = 0;
    // Each distinct height on the page at which a visible chip starts counts as one row. The
    // position is rounded so that fractions of a pixel do not split a row in two, and children
    // without height are left out because they are not chips. The tallest chip gives the row
    // height used below.
    for (QQuickItem *child : flow->childItems()) {
        if (child->isVisible() && child->height() > 0) {
            rows.insert(qRound(child->y()));
            chip = std::max(chip, child->height());
        }
    }
    ASSERT_GT(rows.size(), 3) << "the fixture's people fill more than three rows at this width";
    QQuickItem *people = flow->parentItem();
    // Collapsed, the box is three chip heights plus 20. With chips 30 high that would be 110, and
    // anything from just above 109.5 to just below 110.5 passes.
    EXPECT_TRUE(waitUntil([&] { return qAbs(people->height() - (chip * 3 + 20)) < 0.5; })) << people->height();
    ASSERT_NE(named(QStringLiteral("展开")), nullptr);
    EXPECT_NE(named(QStringLiteral("无名氏")), nullptr) << "a person without a role shows the name alone";
    variants(QStringLiteral("watch-detail-collapsed"));

    m_harness->click(named(QStringLiteral("查看更多")));
    m_harness->click(named(QStringLiteral("展开")));
    // The box has to grow by more than one pixel over its collapsed height, so rounding alone
    // cannot pass for an expansion.
    EXPECT_TRUE(waitUntil([&] { return people->height() > chip * 3 + 20 + 1; }));
    EXPECT_FALSE(m_harness->require("watchDetailDescription")->property("truncated").toBool());
    EXPECT_EQ(named(QStringLiteral("查看更多")), nullptr);
    EXPECT_NE(named(QStringLiteral("收起")), nullptr);
    variants(QStringLiteral("watch-detail-expanded"));

    // Five lines and a few people: no toggles.
    czk::WatchDetailEdit edit;
    edit.title = QStringLiteral("短篇 Short");
    // Five lines are the most that are shown whole; the full entry above has six and is cut.
    edit.description = QStringLiteral("一\n二\n三\n四\n五");
    edit.relatedPeople = {{5, QStringLiteral("Ada Lens")}, {5, QStringLiteral("周星驰")}};
    show(save(edit));
    EXPECT_FALSE(m_harness->require("watchDetailDescription")->property("truncated").toBool());
    EXPECT_EQ(named(QStringLiteral("查看更多")), nullptr);
    EXPECT_EQ(named(QStringLiteral("展开")), nullptr);
    EXPECT_NE(named(QStringLiteral("周星驰")), nullptr);
}

TEST_F(WatchDetailViewScreenTest, FilesAsListGridAndNumbersInPagesOfFifty)
{
    // The sizes lie on both sides of the page limit, 50 and 51, and 120 leaves a last page that is
    // only partly filled.
    const nlohmann::json made = makeEntries({{"sizes", {50, 51, 120}}, {"full", false}});
    // Up to 50 files: no pager; 51: two pages.
    show(sized(made, 50));
    EXPECT_FALSE(shown("watchDetailPager"));
    show(sized(made, 51));
    EXPECT_TRUE(shown("watchDetailPager"));
    EXPECT_NE(named(QStringLiteral("01–50")), nullptr);
    // A page with a single file is still labelled as a range, from 51 to 51.
    EXPECT_NE(named(QStringLiteral("51–51")), nullptr);

    show(sized(made, 120));
    ASSERT_EQ(m_model->files().size(), 120);
    EXPECT_EQ(page().fileViewMode(), QStringLiteral("list"));
    // The numbers are padded to the digits of the total: 120 files give "001–050", while 51 files
    // gave "01–50" above.
    EXPECT_EQ(page().pageChips(), (QStringList{"001–050", "051–100", "101–120"}));
    EXPECT_NE(named(QStringLiteral("关联文件 (120)")), nullptr);
    variants(QStringLiteral("watch-detail-files-list"));

    m_harness->click(named(QStringLiteral("101–120")));
    // Pages count from 0, so the third chip is page 2, and its first row has the position 2 × 50 +
    // 1 = 101.
    EXPECT_EQ(page().shownPage(), 2);
    EXPECT_EQ(page().pageRows().front().toMap().value("position").toString(), QStringLiteral("101")) << "numbering goes on";
    // Whether a file can move down depends on its place among all 120 files, not on its place in
    // the page.
    EXPECT_FALSE(page().pageRows().back().toMap().value("canMoveDown").toBool()) << "the last file of all";

    m_harness->click(named(QStringLiteral("宫格")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchDetailFileGrid"); }));
    EXPECT_EQ(env().defaults().string(WatchDetailPage::kFileViewModeKey), QStringLiteral("grid"));
    // The column count comes from the measured width, which is 0 until the grid has been laid out,
    // so the test waits before comparing.
    EXPECT_TRUE(waitUntil([&] { return page().gridWidth() > 0; })) << "the grid measured itself";
    EXPECT_EQ(page().gridColumns(), MediaFileGrid::forMeasuredWidth(page().gridWidth()).columns);
    // The grid takes the page's whole width (1020 in the 1060 window: six columns), its cells
    // set at whole pixels.
    QQuickItem *grid = m_harness->require("watchDetailFileGrid");
    EXPECT_EQ(grid->width(), grid->parentItem()->width());
    EXPECT_EQ(page().gridColumns(), 6);
    for (QQuickItem *cell : grid->childItems()) {
        // toRect() rounds to whole pixels, so the comparison below holds only for a cell whose
        // position and size have no fraction.
        const QRectF frame(cell->position(), cell->size());
        if (cell->isVisible())
            EXPECT_EQ(frame, frame.toRect().toRectF()) << ScreenHarness::accessibleName(cell).toStdString();
    }
    EXPECT_EQ(page().shownPage(), 2) << "a mode change keeps the page";
    variants(QStringLiteral("watch-detail-files-grid"));

    m_harness->click(named(QStringLiteral("序号")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchDetailFileNumbers"); }));
    // In this mode a control's accessible name is the file's position, a space and the file name.
    EXPECT_NE(named(QStringLiteral("120 ") + m_model->files().back().fileName), nullptr);
    variants(QStringLiteral("watch-detail-files-numbers"));

    // Another order returns to the first page.
    page().chooseSort(1);
    // Page and label are waited for together, since the new order may not show at once. Choice 1
    // is the one labelled "文件名由 Z-A".
    EXPECT_TRUE(waitUntil([&] { return page().shownPage() == 0 && page().sortLabel() == QStringLiteral("文件名由 Z-A"); }));

    // A stored value of another kind reads as the list.
    env().defaults().set(WatchDetailPage::kFileViewModeKey, QStringLiteral("foo"));
    m_harness->settle();
    // The setting was changed from outside while the page was open, so the page has to follow the
    // stored value and not just read it when it is made.
    EXPECT_EQ(page().fileViewMode(), QStringLiteral("list"));
    EXPECT_TRUE(shown("watchDetailFileList"));
}

TEST_F(WatchDetailViewScreenTest, RemovingAFileAsksFirstAndAnEmptyEntrySaysSo)
{
    show(sized(makeEntries({{"sizes", {1}}, {"full", false}}), 1));
    ASSERT_EQ(m_model->files().size(), 1);
    // The file's name is part of the button's accessible name, so each row's button can be told
    // from the others.
    m_harness->click(named(QStringLiteral("删除 a.mp4")));
    EXPECT_TRUE(waitUntil([&] { return alertTitle() == QStringLiteral("移除「a.mp4」？"); }));
    EXPECT_EQ(m_harness->require("alertMessage")->property("text").toString(),
              QStringLiteral("移除后该文件与本合集的关联将解除，网盘源文件不会被删除。"));
    variants(QStringLiteral("watch-detail-remove-confirm"));
    // Button 0 of this alert cancels and button 1, used further down, removes the file.
    m_harness->click(m_harness->require("alertButton0"));
    EXPECT_TRUE(waitUntil([&] { return alertTitle().isEmpty(); }));
    EXPECT_EQ(m_model->files().size(), 1) << "cancelled";

    m_harness->click(named(QStringLiteral("删除 a.mp4")));
    // Cancelling leaves nothing behind: the next click asks again and does not remove the file
    // straight away.
    EXPECT_TRUE(waitUntil([&] { return alertTitle() == QStringLiteral("移除「a.mp4」？"); })) << "asked again";
    m_harness->click(m_harness->require("alertButton1"));
    EXPECT_TRUE(waitUntil([&] { return m_model->files().isEmpty(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("watchDetailFilesEmpty"));
    EXPECT_NE(named(QStringLiteral("暂无关联文件")), nullptr);
    EXPECT_NE(named(QStringLiteral("请先添加视频文件")), nullptr);
    EXPECT_EQ(named(QStringLiteral("文件数：1 个")), nullptr) << "no count without files";
}

TEST_F(WatchDetailViewScreenTest, RelatedEntriesTheMorePanelTheCoverSwitchAndTheEditSheet)
{
    show(203, true);
    ASSERT_EQ(m_model->children().size(), 1);
    m_harness->click(named(QStringLiteral("关联详情 (1)")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchDetailChildren"); }));
    EXPECT_FALSE(shown("watchDetailSort")) << "the file controls belong to the files tab";
    variants(QStringLiteral("watch-detail-related"));
    m_harness->click(named(QStringLiteral("移除关联 ") + m_model->children()[0].displayTitle()));
    // Both conditions are waited for together, since an empty list of children must not leave the
    // page on the tab that showed them.
    EXPECT_TRUE(waitUntil([&] { return m_model->children().isEmpty() && page().detailTab() == QStringLiteral("files"); }))
        << "the last child gone: back to the files, no confirmation";
    m_harness->settle();
    EXPECT_TRUE(shown("watchDetailFilesEmpty"));

    m_harness->click(named(QStringLiteral("更多")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->object(QStringLiteral("watchDetailMorePanel"))->property("opened").toBool(); }));
    variants(QStringLiteral("watch-detail-more"));

    // The cover switch follows the model: a failed save flips it back and says so.
    ASSERT_TRUE(m_model->showCover());
    // The script names no method and answers the next request to this path, so the page must be
    // done loading. Here that request is the switch's save.
    script(QStringLiteral("/multimedia/watch"), R"({"state": false, "errno": 20001, "error": "保存失败"})");
    m_harness->click(m_harness->require("watchDetailShowCover"));
    EXPECT_TRUE(waitUntil([&] { return alertTitle() == QStringLiteral("操作失败"); }));
    EXPECT_TRUE(m_model->showCover());
    // The control is checked as well as the model. A switch that had turned itself off on the
    // click and ignored the model would pass the line above but fail here.
    EXPECT_TRUE(m_harness->require("watchDetailShowCover")->property("on").toBool());
    m_harness->click(m_harness->require("alertButton0"));
    EXPECT_TRUE(waitUntil([&] { return !m_model->actionError(); })) << "cleared when dismissed";

    // "编辑详情" opens the entry's form; "取消" changes nothing, a save reloads the page.
    m_harness->click(named(QStringLiteral("更多")));
    // The panel is still open from before, so this click on "更多" closes it. The test waits for
    // that before it opens the edit sheet.
    EXPECT_TRUE(waitUntil([&] { return !m_harness->object(QStringLiteral("watchDetailMorePanel"))->property("opened").toBool(); }));
    QStringList heard;
    QObject::connect(&page(), &WatchDetailPage::entryChanged, [&] { heard << QStringLiteral("changed"); });
    // Opens the sheet and looks up its state afresh each time, as a pointer from an earlier
    // opening may no longer be valid. It uses EXPECT and not ASSERT, because ASSERT needs a
    // function that returns nothing; the callers check the pointer themselves.
    const auto openSheet = [&] {
        m_harness->click(named(QStringLiteral("编辑详情")));
        EXPECT_TRUE(waitUntil([&] { return shown("watchEditSheet"); }));
        return m_harness->require("watchEditSheet")->property("sheet").value<MediaEditSheetState *>();
    };
    MediaEditSheetState *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model()->title(), QStringLiteral("合集 Trips"));
    EXPECT_EQ(sheet->model()->channelId(), czk::WatchLibrary::channelId);
    m_harness->click(named(QStringLiteral("取消")));
    EXPECT_TRUE(waitUntil([&] { return !shown("watchEditSheet"); }));
    // Settling first gives a signal sent late the chance to arrive, so the empty list really means
    // that cancelling reported nothing.
    settle();
    EXPECT_TRUE(heard.isEmpty());

    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->model()->setTitle(QStringLiteral("合集 Trips 2"));
    sheet->model()->setSelectedTypeIds({12});
    sheet->model()->setDescription(QStringLiteral("路上的片子"));
    m_harness->click(named(QStringLiteral("保存修改")));
    EXPECT_TRUE(waitUntil([&] { return !shown("watchEditSheet"); }));
    // The sheet may close before the reload is done, so the title and the end of loading are
    // waited for separately.
    EXPECT_TRUE(waitUntil([&] { return m_model->title() == QStringLiteral("合集 Trips 2") && !m_model->isLoading(); }))
        << "the page reloads";
    // One save reports one change. A second entry here would mean that the reload, or the
    // cancelled sheet, had reported one too.
    EXPECT_EQ(heard, QStringList{QStringLiteral("changed")});
    m_harness->takeWarnings();
}

} // namespace
} // namespace quorvel::test
