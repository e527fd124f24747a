// The video library home offscreen over the stand-in's library: the section rows with their
// counts, badges and arrows, the header's menus and cover switch, the search results, the
// sections' full lists as grid and list (day headers, the rows' delete buttons, clearing the
// history) and each browse tab; controls found by their accessible names. What both homes do
// alike is MediaShelfViewScreenTest's.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaShelfScreenFixture.h"

#include "Quorvel/features/watch/WatchShelfScreen.h"
#include "Quorvel/features/watch/WatchShelfViewModel.h"

#include <QRegularExpression>

namespace quorvel::test {
namespace {

class WatchShelfViewScreenTest : public MediaShelfScreenTest<WatchShelfKind> {
protected:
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
    // The visible items whose objectName starts with the prefix, in the window's tree.
    QList<QQuickItem *> shownWithPrefix(const QString &prefix) const
    {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->isVisible() && item->objectName().startsWith(prefix))
                found << item;
            return false;
        });
        return found;
    }
    // The shown cards whose face carries the badge "合集".
    QList<QQuickItem *> collectionBadges() const
    {
        QList<QQuickItem *> found = shownWithPrefix(QStringLiteral("watchCardImage"));
        found.removeIf([](QQuickItem *face) { return face->property("badgeText").toString() != QStringLiteral("合集"); });
        return found;
    }
    QString textOf(const QString &name) const { return m_harness->require(name)->property("text").toString(); }
    // The injected clock held at a time (no longer running ahead to the next sleeper's wake).
    void clockAt(const QDateTime &time)
    {
        m_clock->setAutoAdvance(false);
        m_clock->advance(double(m_clock->now().secsTo(time)));
    }
    // By the section's "查看更多" when the home shows it, else as that button would.
    WatchFullListViewModel *openFullList(const char *section, bool byButton = true)
    {
        if (byButton)
            m_harness->click(m_harness->require(QStringLiteral("watchShelfMore_") + QString::fromUtf8(section)));
        else
            screen().openFullList(QString::fromUtf8(section));
        EXPECT_TRUE(waitUntil([&] {
            return screen().fullListModel() && !screen().fullListModel()->isLoading() &&
                   screen().fullListModel()->rows()->count() > 0;
        }));
        m_harness->settle();
        return screen().fullListModel();
    }
    WatchFilterViewModel *openTab(const char *tab)
    {
        m_harness->click(named(QString::fromUtf8(tab)));
        EXPECT_TRUE(waitUntil([&] {
            return screen().filterModel() && !screen().filterModel()->isLoading() && shown("watchFilterGrid");
        })) << tab;
        m_harness->settle();
        return screen().filterModel();
    }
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

TEST_F(WatchShelfViewScreenTest, TheAddMenuAndTheCoverSwitchThatOutlivesTheHome)
{
    show();
    m_harness->click(named(QStringLiteral("添加菜单")));
    EXPECT_TRUE(waitUntil([&] { return opened("watchAddMenu"); }));
    variants(QStringLiteral("watch-add-menu"));
    m_harness->click(m_harness->require("watchAddMenuCreate"));
    EXPECT_TRUE(waitUntil([&] { return screen().showCreate() && !opened("watchAddMenu"); }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) != nullptr; }));
    m_harness->click(m_harness->require("watchCreateCancel"));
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

    // A keyword that matches nothing says so.
    screen().setSearchText(QStringLiteral("nothing like it"));
    screen().submitSearch();
    EXPECT_TRUE(waitUntil([&] { return shown("watchSearchEmpty"); }));
    EXPECT_EQ(textOf("watchSearchEmpty"), QStringLiteral("没有符合条件的视频"));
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
    // The call's answer waits at a gate until the spinning sheet is swept.
    service().holdAnswersAt(QStringLiteral("/multimedia/relate_file"), QStringLiteral("watchAddHeld"));
    m_harness->click(named(QStringLiteral("确定")));
    EXPECT_TRUE(screen().addingFiles());
    m_harness->settle();
    variants(QStringLiteral("watch-add-mode"));
    service().openGate(QStringLiteral("watchAddHeld"));
    EXPECT_TRUE(waitUntil([&] { return !shown("watchAddModeSheet"); }));
    EXPECT_EQ(m_model->totalCount(czk::WatchSection::added), 5) << "the sections reloaded before the sheet closed";
}

TEST_F(WatchShelfViewScreenTest, TheRecentListOpensEachDayAndShowsOneRowsDeleteButton)
{
    // The stand-in counts its history back from the present it is given: today's local noon, so
    // that the entries of 60 s and 30 min ago are today's whatever the hour of the run (just past
    // midnight they were yesterday's).
    const QDateTime noon(QDate::currentDate(), QTime(12, 0));
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/multimedia/watch_demo"),
                          QStringLiteral(R"({"now": %1})").arg(noon.toSecsSinceEpoch()).toUtf8());
    clockAt(noon.toUTC());
    show();
    WatchFullListViewModel *list = openFullList("recent");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(textOf("watchFullListTitle"), QStringLiteral("最近观看"));
    EXPECT_EQ(textOf("watchFullListTotal"), QStringLiteral("(6)"));
    EXPECT_TRUE(shown("watchFullListGrid"));
    EXPECT_TRUE(list->rows()->data(list->rows()->index(0), MediaItemRows::SubtitleRole).toString().startsWith(
        QStringLiteral("上次观看时间 ")));
    EXPECT_TRUE(collectionBadges().isEmpty()) << "合集 only among the collections";
    variants(QStringLiteral("watch-full-recent-grid"));

    m_harness->click(named(QStringLiteral("列表")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchFullListList"); }));
    m_harness->settle();
    // The newest first: two today (60 s and 30 min ago), then yesterday, then older days, each
    // day once above its first row.
    QStringList days;
    for (int row = 0; row < list->rows()->count(); ++row) {
        QQuickItem *day = m_harness->item(QStringLiteral("watchFullListDay_%1").arg(row));
        days << (day && day->isVisible() ? day->property("text").toString() : QString());
    }
    ASSERT_EQ(days.size(), 6);
    EXPECT_EQ(days[0], QStringLiteral("今天"));
    EXPECT_EQ(days.count(QStringLiteral("今天")), 1);
    EXPECT_EQ(days.count(QStringLiteral("昨天")), 1);
    const QRegularExpression monthDayWeekday(QStringLiteral("^\\d{1,2}/\\d{1,2} 周[一二三四五六日]$"));
    EXPECT_TRUE(monthDayWeekday.match(days.last()).hasMatch()) << days.join(u',').toStdString();

    // Row 4 entered after row 3: only row 4's delete button shows and takes clicks.
    auto deleteOf = [&](int row) {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("watchRowDelete") &&
                   item->parentItem()->parentItem()->objectName() == QStringLiteral("watchFullListRow_%1").arg(row);
        });
    };
    m_harness->hover(m_harness->require("watchFullListRow_3"));
    m_harness->hover(m_harness->require("watchFullListRow_4"));
    m_harness->settle();
    ASSERT_NE(deleteOf(4), nullptr);
    EXPECT_TRUE(deleteOf(4)->isEnabled());
    EXPECT_DOUBLE_EQ(deleteOf(4)->opacity(), 1.0);
    EXPECT_FALSE(deleteOf(3)->isEnabled());
    EXPECT_DOUBLE_EQ(deleteOf(3)->opacity(), 0.0);
    variants(QStringLiteral("watch-full-recent-list"));

    // Clearing asks first; cancelling sends nothing, "清空" clears once.
    m_harness->click(named(QStringLiteral("清空记录")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) != nullptr; }));
    EXPECT_EQ(textOf("alertTitle"), QStringLiteral("清空最近观看记录？"));
    EXPECT_EQ(textOf("alertMessage"), QStringLiteral("将清空全部最近观看记录，且无法恢复。"));
    m_harness->click(named(QStringLiteral("取消")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) == nullptr; }));
    auto clears = [&] {
        size_t count = 0;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/recent_watch")))
            count += request.formItems().value(QStringLiteral("action")) == QStringLiteral("clear");
        return count;
    };
    EXPECT_EQ(clears(), 0u);
    m_harness->click(named(QStringLiteral("清空记录")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) != nullptr; }));
    m_harness->click(named(QStringLiteral("清空")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchFullListEmpty"); }));
    EXPECT_EQ(clears(), 1u);
    EXPECT_FALSE(named(QStringLiteral("清空记录"))->isEnabled()) << "nothing left to clear";
}

TEST_F(WatchShelfViewScreenTest, TheCollectionsAndTheAddedListWithTheirControls)
{
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/multimedia/watch_demo"), "{}");
    show();
    WatchFullListViewModel *sets = openFullList("collection");
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(collectionBadges().size(), sets->rows()->count());
    EXPECT_TRUE(shownWithPrefix(QStringLiteral("watchFullListCreate")).size() == 1);
    variants(QStringLiteral("watch-full-collection-grid"));
    m_harness->click(named(QStringLiteral("列表")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchFullListList"); }));
    m_harness->settle();
    EXPECT_TRUE(shownWithPrefix(QStringLiteral("watchFullListDay_")).isEmpty()) << "days only in the recent list";
    EXPECT_TRUE(shownWithPrefix(QStringLiteral("watchRowPlay")).isEmpty());
    variants(QStringLiteral("watch-full-collection-list"));
    m_harness->click(named(QStringLiteral("新建合集")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) != nullptr; }));
    m_harness->click(m_harness->require("watchCreateCancel"));
    EXPECT_TRUE(waitUntil([&] { return !screen().showCreate(); }));

    // A failed taking out is said in the window's alert, and the list keeps the entry.
    const int before = sets->rows()->count();
    script("/multimedia/collection_watch", R"({"state": false, "errno": 20001, "error": "合集不存在"})");
    screen().removeFromCollection(0);
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) != nullptr; }));
    EXPECT_EQ(textOf("alertTitle"), QStringLiteral("操作失败"));
    EXPECT_EQ(textOf("alertMessage"), QStringLiteral("合集不存在"));
    EXPECT_EQ(sets->rows()->count(), before);
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) == nullptr; }));

    // A collection opens its page over the list, which comes back as it was.
    m_harness->click(m_harness->require("watchFullListRow_0"));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(screen().detailModel()->isCollection());
    const size_t loads = requestsTo(QStringLiteral("/multimedia/collection_watch")).size();
    m_harness->click(named(QStringLiteral("返回")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchFullListGrid"); }));
    EXPECT_EQ(screen().fullListModel(), sets);
    // The home's reload reaches the stand-in over the network after the view is back: wait for
    // it, then let the program settle, so a request the list would add has its time to come.
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/multimedia/collection_watch")).size() > loads; }));
    m_harness->settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/collection_watch")).size(), loads + 1)
        << "the home's sections reload behind the list, which asks for nothing";
    m_harness->click(named(QStringLiteral("返回")));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("home"); }));

    // The added list offers its order.
    openFullList("added", false);
    EXPECT_TRUE(shown("watchAddedOrder"));
    EXPECT_FALSE(shown("watchClearRecent"));
    variants(QStringLiteral("watch-full-added-grid"));
    m_harness->takeWarnings(); // the client's log line of the refused call
}

TEST_F(WatchShelfViewScreenTest, EachBrowseTab)
{
    nlohmann::json pairs = nlohmann::json::array();
    for (int n = 1; n <= 496; ++n)
        pairs.push_back(nlohmann::json::array({"演员", "Actor " + std::to_string(n)}));
    // The service dates its seeded entry in the year it runs in, as the program's own clock is
    // held in: "本年" is the same year on both sides.
    const int year = QDate::currentDate().year();
    const std::string thisYear = std::to_string(year);
    fill({{"channel", 5}, {"people", pairs}, {"count", 3}, {"pattern", "Year clip {n}"}, {"years", {thisYear, "2025", "未知"}}});
    clockAt(QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC));
    show();

    WatchFilterViewModel *types = openTab("类型");
    EXPECT_EQ(types->kind(), WatchFilterViewModel::Kind::style);
    EXPECT_NE(named(QStringLiteral("分类")), nullptr);
    variants(QStringLiteral("watch-browse-style"));

    WatchFilterViewModel *people = openTab("相关人");
    EXPECT_TRUE(waitUntil([&] { return people->names().size() == 500; }));
    m_harness->settle();
    EXPECT_EQ(m_harness->item(QStringLiteral("watchPersonChip_周星驰"))->property("detail").toString(),
              QStringLiteral("（导演/演员）"));
    QQuickItem *letterZ = m_harness->require("watchLetter_Z");
    m_harness->click(letterZ);
    EXPECT_TRUE(waitUntil([&] { return shownWithPrefix(QStringLiteral("watchPersonChip_")).size() == 1; }))
        << "周 is Z; at " << m_harness->sceneRect(letterZ).y() << " letter "
        << m_harness->require("watchBrowsePage")->property("page").value<QObject *>()->property("selectedLetter").toString().toStdString();
    m_harness->click(m_harness->require("watchLetter_Z"));
    m_harness->settle();
    // 500 people: 240, then 480, then all of them, "更多" gone.
    for (int shownChips : {240, 480, 500}) {
        EXPECT_EQ(shownWithPrefix(QStringLiteral("watchPersonChip_")).size(), shownChips);
        EXPECT_EQ(shown("watchMorePeople"), shownChips < 500);
        if (shownChips < 500) {
            // Scrolled to the chip at the end of the people.
            QQuickItem *more = m_harness->require("watchMorePeople");
            QQuickItem *grid = m_harness->require("watchFilterGrid");
            grid->setProperty("contentY", grid->property("contentY").toDouble() + m_harness->sceneRect(more).y() - 300);
            m_harness->settle();
            m_harness->click(more);
        }
        m_harness->settle();
    }
    m_harness->require("watchFilterGrid")->setProperty("contentY", m_harness->require("watchFilterGrid")->property("originY"));
    m_harness->settle();
    variants(QStringLiteral("watch-browse-artist"));

    WatchFilterViewModel *dates = openTab("日期");
    QStringList chips;
    for (QQuickItem *chip : shownWithPrefix(QStringLiteral("watchDateChip_")))
        chips << chip->property("title").toString();
    // The service's years newest first; this year only as "本年", four digits marked as years.
    EXPECT_EQ(chips, QStringList({"全部", "本年", "未知", "2025年", "2023年", "2021年"}));
    variants(QStringLiteral("watch-browse-date"));
    m_harness->click(m_harness->require(QStringLiteral("watchDateChip_本年")));
    EXPECT_TRUE(waitUntil([&] { return !dates->isLoading(); }));
    EXPECT_EQ(queriesTo("/multimedia/watch").back().queryItemValue("date"), QString::number(year));
    // A year with nothing in it.
    script("/multimedia/watch", R"({"state": true, "data": {"list": [], "count": 0}})");
    m_harness->click(m_harness->require(QStringLiteral("watchDateChip_未知")));
    EXPECT_TRUE(waitUntil([&] { return shown("watchFilterEmpty"); }));
    EXPECT_EQ(textOf("watchFilterEmpty"), QStringLiteral("没有符合条件的视频"));
    variants(QStringLiteral("watch-browse-empty"));
}

} // namespace
} // namespace quorvel::test
