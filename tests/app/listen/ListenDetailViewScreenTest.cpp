// The detail page offscreen over the stand-in's library: before and after the load, a failed
// first load, the files as list, grid and numbers with the pager, the related entries, the more
// panel and the playlist mark of the action bar; controls found by their accessible names
// (sharing and deleting, alike in both libraries, are MediaDetailViewScreenTest's).
#include "tests/app/medialibrary/MediaDetailScreenFixture.h"

#include "Quorvel/features/listen/ListenDetailPage.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// Runs the real page over a real model, both supplied by the base fixture. require() and shown()
// take object names, while named() takes the accessible name a user would hear. Most checks after
// a click wait for their condition, because requests and layout finish later than the click.
class ListenDetailViewScreenTest : public MediaDetailScreenFixture<ListenDetailViewModel, ListenDetailPage> {
protected:
    ListenDetailViewScreenTest() : MediaDetailScreenFixture(QStringLiteral("listen")) {}
    void relate(qint64 id, int count)
    {
        // Called before show(), so the page's first load already lists these files.
        const QStringList ids = addToDrive(QStringLiteral("0"), count, QStringLiteral("曲目 {n}.mp3"));
        czk::ListenService service(env().apiClient());
        run(service.relateFiles(ids, id, false));
    }
};

TEST_F(ListenDetailViewScreenTest, BeforeTheLoadAFullEntryAndAFailedFirstLoad)
{
    // Held at a gate until swept: the page shows what the opener knew.
    service().holdAnswersAt(QStringLiteral("/multimedia/listen"), QStringLiteral("listenDetail"), 2); // the detail and the children
    show(101, false, false);
    EXPECT_EQ(m_harness->require("listenDetailTitle")->property("text").toString(), QStringLiteral("起初的标题"));
    // Without a detail there is nothing to act on, so the menu button is disabled and the action
    // bar hidden until the load has finished.
    EXPECT_FALSE(m_harness->require("listenDetailMore")->isEnabled());
    EXPECT_FALSE(shown("listenDetailActionBar"));
    variants(QStringLiteral("listen-detail-loading"));
    service().openGate(QStringLiteral("listenDetail"));
    // The detail can be present while the load is still at work, so both conditions are awaited
    // before the page is compared.
    EXPECT_TRUE(waitUntil([&] { return m_model->hasDetail() && !m_model->isLoading(); }));
    m_harness->settle();

    EXPECT_EQ(m_harness->require("listenDetailTitle")->property("text").toString(), QStringLiteral("晴天"));
    EXPECT_TRUE(m_harness->require("listenDetailMore")->isEnabled());
    EXPECT_TRUE(shown("listenDetailActionBar"));
    for (const char *name : {"发行日期 2003-07-31", "时长 04:29", "豆瓣 9.1", "Quorvel 8.8", "版本：录音室", "声道：3", "周杰伦"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    for (const char *name : {"返回", "更多", "播放全部", "添加文件", "关联详情", "编辑详情", "设为听单", "分享", "删除", "列表", "宫格", "序号"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    variants(QStringLiteral("listen-detail-full"));

    // The old page goes before the failure is scripted, so the answer is left for the first load
    // of the new page.
    m_harness.reset();
    script(QStringLiteral("/multimedia/relate_file"), R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    show(101);
    // A failed first load leaves no detail to keep, so the error takes the place of the whole
    // scrolling content.
    EXPECT_TRUE(shown("listenDetailError"));
    EXPECT_FALSE(shown("listenDetailScroll"));
    variants(QStringLiteral("listen-detail-failed"));
    // The scripted failure was spent on the first load, so the retry is answered by the library.
    m_harness->click(named(QStringLiteral("重试")));
    EXPECT_TRUE(waitUntil([&] { return m_model->hasDetail(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("listenDetailScroll"));
    m_harness->takeWarnings();
}

TEST_F(ListenDetailViewScreenTest, ALongDescriptionAndManyPeopleCollapseUntilExpanded)
{
    // The long texts are saved to the library before the page is shown and reach it through the
    // ordinary load.
    czk::ListenDetailEdit edit;
    edit.multimediaId = 104;
    edit.title = QStringLiteral("Lullaby");
    QStringList lines;
    for (int n = 1; n <= 12; ++n)
        lines << QStringLiteral("第 %1 段：夜色温柔，歌声从远处的窗口飘来，一遍又一遍。").arg(n);
    edit.description = lines.join(QLatin1Char('\n'));
    // Forty people are enough to need more than the three rows that the collapsed block allows.
    for (int n = 1; n <= 40; ++n)
        edit.relatedPeople.append({1, QStringLiteral("歌手%1号").arg(n)});
    czk::ListenService service(env().apiClient());
    run(service.saveDetail(edit));

    show(104);
    // The named item holds the chips, while the height limit sits on its parent; the parent is
    // therefore the one to measure.
    QQuickItem *people = m_harness->require("listenDetailPeople")->parentItem();
    QQuickItem *toggle = m_harness->require("listenDetailPeopleToggle");
    EXPECT_TRUE(toggle->isVisible()) << "more than three rows";
    double chip = 0;
    // Takes the tallest chip as the row height instead of a fixed number, so the check does not
    // depend on the font.
    for (QQuickItem *child : m_harness->require("listenDetailPeople")->childItems())
        chip = std::max(chip, child->height());
    // Collapsed, the block is three chip rows plus 20 high: a chip height of 30 gives 110. Half a
    // pixel is allowed for fractional layout.
    EXPECT_TRUE(waitUntil([&] { return qAbs(people->height() - (chip * 3 + 20)) < 0.5; })) << people->height();
    EXPECT_TRUE(m_harness->require("listenDetailDescription")->property("truncated").toBool());
    variants(QStringLiteral("listen-detail-collapsed"));

    m_harness->click(toggle);
    // The button is looked up again after each click, because an expanded part changes its name to
    // 收起. The loop ends when no button called 展开 is left, so each click has to use one up.
    for (QQuickItem *item = named(QStringLiteral("展开")); item; item = named(QStringLiteral("展开")))
        m_harness->click(item);
    // One pixel above the collapsed height, so rounding alone cannot pass for an expanded block.
    EXPECT_TRUE(waitUntil([&] { return people->height() > chip * 3 + 20 + 1; }));
    EXPECT_FALSE(m_harness->require("listenDetailDescription")->property("truncated").toBool());
    EXPECT_NE(named(QStringLiteral("收起")), nullptr);
    variants(QStringLiteral("listen-detail-expanded"));
}

TEST_F(ListenDetailViewScreenTest, FilesAsListGridAndNumbersInPagesOfFifty)
{
    // The entry's own file makes it 120, which gives pages of 50, 50 and 20.
    relate(104, 119);
    show(104);
    ASSERT_EQ(m_model->files().size(), 120);
    EXPECT_EQ(page().fileViewMode(), QStringLiteral("list"));
    // The labels are padded to three digits, so the accessible names looked up below need the
    // padding as well.
    EXPECT_EQ(page().pageChips(), (QStringList{"001–050", "051–100", "101–120"}));
    EXPECT_EQ(page().pageRows().front().toMap().value("position").toString(), QStringLiteral("001"));
    variants(QStringLiteral("listen-detail-files-list"));

    m_harness->click(named(QStringLiteral("051–100")));
    // Pages count from 0, so the second chip is page 1 and its first row has number 1 × 50 + 1 =
    // 51.
    EXPECT_EQ(page().shownPage(), 1);
    EXPECT_EQ(page().pageRows().front().toMap().value("position").toString(), QStringLiteral("051")) << "numbering goes on";

    m_harness->click(named(QStringLiteral("宫格")));
    EXPECT_TRUE(waitUntil([&] { return shown("listenDetailFileGrid"); }));
    // The choice is written to the defaults and not only kept in the page.
    EXPECT_EQ(env().defaults().string(ListenDetailPage::kFileViewModeKey), QStringLiteral("grid"));
    // The width is 0 until the grid has been laid out, and the picture below needs it measured.
    EXPECT_TRUE(waitUntil([&] { return page().gridWidth() > 0; })) << "the grid measured itself";
    EXPECT_EQ(page().shownPage(), 1) << "a mode change keeps the page";
    variants(QStringLiteral("listen-detail-files-grid"));

    m_harness->click(named(QStringLiteral("序号")));
    EXPECT_TRUE(waitUntil([&] { return shown("listenDetailFileNumbers"); }));
    variants(QStringLiteral("listen-detail-files-numbers"));

    // Another order returns to the first page.
    page().chooseSort(0);
    // The test was on page 1 until now, so page 0 can only come from the new order.
    EXPECT_TRUE(waitUntil([&] { return page().shownPage() == 0; }));
    EXPECT_EQ(page().sortLabel(), QStringLiteral("文件名由 A-Z"));

    // A stored value of another kind reads as the list.
    env().defaults().set(ListenDetailPage::kFileViewModeKey, QStringLiteral("cards"));
    // The mode is read from the defaults on each call, so the changed value shows without
    // reopening the page.
    EXPECT_EQ(page().fileViewMode(), QStringLiteral("list"));
}

TEST_F(ListenDetailViewScreenTest, RelatedEntriesTheMorePanelAndThePlaylistMark)
{
    // Opened as a collection, which is why the action bar offers 取消听单 further down.
    show(105, true);
    ASSERT_EQ(m_model->children().size(), 2);
    m_harness->click(named(QStringLiteral("关联详情 2")));
    EXPECT_TRUE(waitUntil([&] { return shown("listenDetailChildren"); }));
    variants(QStringLiteral("listen-detail-children"));
    // Each card offers its removal under the card's title; no confirmation.
    const auto removal = [&](int index) {
        // The name is built from the children the model has at that moment. After the first
        // removal, index 0 therefore means the entry that used to be second.
        return named(QStringLiteral("移除关联 ") + m_model->children()[index].displayTitle());
    };
    m_harness->click(removal(0));
    EXPECT_TRUE(waitUntil([&] { return m_model->children().size() == 1; }));
    m_harness->click(removal(0));
    // Waits for the tab as well as the list, since the emptied list alone would not show that the
    // page went back.
    EXPECT_TRUE(waitUntil([&] { return m_model->children().isEmpty() && page().detailTab() == QStringLiteral("files"); }))
        << "the last child gone: back to the files";

    m_harness->click(named(QStringLiteral("更多")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->object(QStringLiteral("listenDetailMorePanel"))->property("opened").toBool(); }));
    variants(QStringLiteral("listen-detail-more"));
    m_harness->click(named(QStringLiteral("更多")));

    // The playlist mark: the title follows only a successful toggle; the opener hears either way.
    QSignalSpy changed(&page(), &ListenDetailPage::entryChanged);
    EXPECT_NE(named(QStringLiteral("取消听单")), nullptr);
    variants(QStringLiteral("listen-detail-playlist-bar"));
    script(QStringLiteral("/multimedia/collection_listen"), R"({"state": false, "errno": 20001, "error": "失败"})");
    m_harness->click(named(QStringLiteral("取消听单")));
    // The signal and the alert are awaited together, because a failed toggle has to produce both
    // while the mark stays set.
    EXPECT_TRUE(waitUntil([&] { return changed.count() == 1 && m_harness->item(QStringLiteral("alertTitle")); }));
    EXPECT_TRUE(m_model->isCollection());
    EXPECT_EQ(m_harness->require("alertTitle")->property("text").toString(), QStringLiteral("操作失败"));
    // The alert is dismissed before the button behind it is clicked again, and dismissing it also
    // clears the model's error.
    m_harness->click(m_harness->require("alertButton0"));
    EXPECT_TRUE(waitUntil([&] { return !m_model->actionError(); })) << "cleared when dismissed";
    m_harness->click(named(QStringLiteral("取消听单")));
    // The failure was used up by the first click. This toggle succeeds, so the count reaches 2 and
    // the button changes its name.
    EXPECT_TRUE(waitUntil([&] { return changed.count() == 2 && named(QStringLiteral("设为听单")); }));
    m_harness->takeWarnings();
}

} // namespace
} // namespace quorvel::test
