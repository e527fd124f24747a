// The video library home offscreen over the stand-in's library: the section rows with their
// counts, badges and arrows, the empty and failed homes, the header's menus and cover switch,
// and the search results; controls found by their accessible names.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/watch/WatchShelfScreen.h"
#include "Quorvel/watch/WatchShelfViewModel.h"

namespace quorvel::test {
namespace {

class WatchShelfViewScreenTest : public ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        m_clock->setAutoAdvance(true);
    }
    void TearDown() override
    {
        m_harness.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    QQuickItem *show(QSize size = {1060, 680})
    {
        m_model = std::make_unique<WatchShelfViewModel>(env());
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchShelfView.qml")),
                                           {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                           {.size = size});
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
        m_harness->settle();
        return root;
    }
    WatchShelfScreen &screen() const
    {
        return *m_harness->require("watchHome")->parentItem()->property("screen").value<WatchShelfScreen *>();
    }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }
    bool opened(const char *name) const
    {
        QObject *popup = m_harness->object(QString::fromUtf8(name));
        return popup && popup->property("opened").toBool();
    }
    // The sections whose rows show a collection badge.
    QStringList badgedRows() const
    {
        const std::function<bool(QQuickItem *)> badged = [&](QQuickItem *item) {
            if (item->objectName() == QStringLiteral("watchCardImage") && !item->property("badgeText").toString().isEmpty())
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), badged);
        };
        QStringList rows;
        for (const char *section : {"recent", "collection", "added", "unlistened"}) {
            QQuickItem *row = m_harness->item(QStringLiteral("watchCardRow_") + QString::fromUtf8(section));
            if (row && badged(row))
                rows << QString::fromUtf8(section);
        }
        return rows;
    }
    void variants(const QString &name) { m_harness->writeVariants(name, {}, {QStringLiteral("zh-Hans")}); }

    std::unique_ptr<WatchShelfViewModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(WatchShelfViewScreenTest, SectionRowsWithCountsBadgesAndArrows)
{
    // 56 more watched entries: 57 in the recent section, of which 20 are shown.
    fill({{"channel", 5}, {"count", 56}, {"pattern", "Clip - Part {n}"}, {"duration", 3600}, {"visited", true}});
    // 1000 wide: five cards of 179.2 a page.
    show({1000, 680});
    EXPECT_EQ(screen().shownSections(), QStringList({"recent", "collection", "added", "unlistened"}));
    EXPECT_EQ(m_harness->require("watchShelfCount_recent")->property("text").toString(), QStringLiteral("(57)"));
    EXPECT_EQ(m_model->rows(czk::WatchSection::recent)->count(), 20);
    EXPECT_EQ(badgedRows(), QStringList({"collection"})) << "合集 only on the collection section's cards";
    EXPECT_FALSE(shown("watchEmptyState"));

    // The recent row overflows: its arrows show on hover and page by five.
    m_harness->hover(m_harness->require("watchCardRow_recent"));
    EXPECT_TRUE(waitUntil([&] { return shown("watchRowForward_recent") && shown("watchRowBack_recent"); }));
    variants(QStringLiteral("watch-home"));
    m_harness->click(m_harness->require("watchRowForward_recent"));
    QQuickItem *row = m_harness->require("watchCardRow_recent")->parentItem();
    EXPECT_EQ(row->property("firstIndex").toInt(), 5);
    m_harness->hover(m_harness->require("watchCardRow_collection"));
    m_harness->settle();
    EXPECT_FALSE(shown("watchRowForward_collection")) << "one card fits its row";

    for (const char *name : {"添加文件", "添加菜单", "刷新", "更多", "首页", "类型", "相关人", "日期", "搜索视频"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(WatchShelfViewScreenTest, ALivedInLibraryWithCoversHistoryAndALongEntry)
{
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/multimedia/watch_demo"),
                          R"({"huge": true})");
    show();
    EXPECT_EQ(m_model->totalCount(czk::WatchSection::recent), 6);
    EXPECT_EQ(m_model->totalCount(czk::WatchSection::collection), 3);
    const QList<czk::WatchItem> added = m_model->items(czk::WatchSection::added);
    const auto huge = std::find_if(added.begin(), added.end(),
                                   [](const czk::WatchItem &item) { return item.title == QStringLiteral("Marathon 马拉松"); });
    QStringList titles;
    for (const auto &item : added)
        titles << item.title;
    ASSERT_NE(huge, added.end()) << titles.join(u',').toStdString();
    EXPECT_EQ(huge->filesCount, 20500);
    // The covers come from the thumbnail host.
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem *image = m_harness->item(QStringLiteral("watchCardImage"));
        return image && image->property("hasImage").toBool();
    }));
    m_harness->settle();
    variants(QStringLiteral("watch-home-covers"));
}

TEST_F(WatchShelfViewScreenTest, AnEmptyLibraryAndAFailedFirstLoad)
{
    fill({{"channel", 5}, {"clear", true}});
    show();
    EXPECT_TRUE(shown("watchEmptyState"));
    variants(QStringLiteral("watch-home-empty"));
    m_harness.reset();
    script("/multimedia/recent_watch", R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    show();
    EXPECT_TRUE(shown("watchShelvesError"));
    EXPECT_EQ(m_harness->require("listenErrorText")->property("text").toString(), QStringLiteral("服务繁忙"));
    variants(QStringLiteral("watch-home-failed"));
    m_harness->click(named(QStringLiteral("重试")));
    EXPECT_TRUE(waitUntil([&] { return screen().shelvesState() == QStringLiteral("shelves"); }));
    m_harness->takeWarnings(); // the client's log line of the refused call
}

TEST_F(WatchShelfViewScreenTest, TheAddMenuAndTheCoverSwitchThatOutlivesTheHome)
{
    show();
    m_harness->click(named(QStringLiteral("添加菜单")));
    EXPECT_TRUE(waitUntil([&] { return opened("watchAddMenu"); }));
    variants(QStringLiteral("watch-add-menu"));
    m_harness->click(m_harness->require("watchAddMenuCreate"));
    EXPECT_TRUE(waitUntil([&] { return screen().showCreate() && !opened("watchAddMenu"); }));
    EXPECT_NE(named(QStringLiteral("新建合集")), nullptr);
    m_harness->click(named(QStringLiteral("关闭")));
    EXPECT_TRUE(waitUntil([&] { return !screen().showCreate(); }));

    m_harness->click(named(QStringLiteral("更多")));
    EXPECT_TRUE(waitUntil([&] { return opened("watchMorePanel"); }));
    variants(QStringLiteral("watch-more-panel"));
    m_harness->click(m_harness->require("watchShowCover"));
    EXPECT_FALSE(screen().homeShowCover());
    m_harness.reset();
    show();
    EXPECT_FALSE(screen().homeShowCover()) << "the switch is kept for the next home";
    EXPECT_FALSE(env().defaults().boolValue(QStringLiteral("watch.home.showCover")));
}

TEST_F(WatchShelfViewScreenTest, SearchResultsHighlightTheKeywordAndBackKeepsTheField)
{
    fill({{"channel", 5}, {"count", 3}, {"pattern", "Cat video {n} - cats"}});
    show();
    m_harness->click(m_harness->require("watchSearchField"));
    m_harness->type(QStringLiteral(" cat "));
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return screen().searchModel() && !screen().searchModel()->isLoading(); }));
    m_harness->settle();
    EXPECT_EQ(m_harness->require("watchSearchHeading")->property("text").toString(), QStringLiteral("搜索「cat」"));
    EXPECT_EQ(m_harness->require("watchSearchCount")->property("text").toString(), QStringLiteral("(3)"));
    variants(QStringLiteral("watch-search"));
    m_harness->click(m_harness->require("watchSearchCell_0"));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("detail"); }));
    EXPECT_EQ(m_harness->require("watchDetailTitle")->property("text").toString(), QStringLiteral("Cat video 3 - cats"));
    m_harness->click(named(QStringLiteral("返回")));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("search"); }));
    m_harness->click(m_harness->require("watchSearchBack"));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("home"); }));
    EXPECT_EQ(screen().searchText(), QStringLiteral(" cat "));
}

TEST_F(WatchShelfViewScreenTest, PickedVideosBecomeEntriesThroughTheChoiceSheet)
{
    const QString folder = addToDrive("0", 1, "Clips", true)[0];
    addToDrive(folder, 2, "clip{n}.mp4");
    show();
    m_harness->click(named(QStringLiteral("添加文件")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_Clips")); }));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_Clips")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_clip2.mp4")); }));
    for (const char *clip : {"clip1.mp4", "clip2.mp4"})
        m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_") + QString::fromUtf8(clip)));
    m_harness->click(m_harness->require("listenPickerConfirm"));
    // The choice sheet comes once the picker has gone, with the first choice.
    EXPECT_TRUE(waitUntil([&] { return shown("watchAddModeSheet") && !shown("watchFilePicker"); }));
    EXPECT_EQ(screen().pendingFileIds().size(), 2);
    EXPECT_FALSE(screen().createOneByOne());
    m_harness->click(m_harness->require("watchAddOneByOne"));
    // The call answers late, so the sheet shows its spinner.
    service().holdAnswers("/multimedia/relate_file", std::chrono::milliseconds(800));
    m_harness->click(named(QStringLiteral("确定")));
    EXPECT_TRUE(screen().addingFiles());
    m_harness->settle();
    variants(QStringLiteral("watch-add-mode"));
    EXPECT_TRUE(waitUntil([&] { return !shown("watchAddModeSheet"); }));
    EXPECT_EQ(m_model->totalCount(czk::WatchSection::added), 5) << "the sections reloaded before the sheet closed";

    // A failed add says so once the choice sheet has gone.
    screen().startAddFiles();
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_Clips")); }));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_Clips")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_clip1.mp4")); }));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_clip1.mp4")));
    m_harness->click(m_harness->require("listenPickerConfirm"));
    EXPECT_TRUE(waitUntil([&] { return shown("watchAddModeSheet"); }));
    script("/multimedia/relate_file", R"({"state": false, "errno": 20001, "error": "文件不存在"})");
    m_harness->click(named(QStringLiteral("确定")));
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("操作失败")) != nullptr; }));
    EXPECT_FALSE(shown("watchAddModeSheet"));
    EXPECT_NE(named(QStringLiteral("文件不存在")), nullptr);
    m_harness->key(Qt::Key_Return);
    m_harness->takeWarnings(); // the client's log line of the refused call
}

} // namespace
} // namespace quorvel::test
