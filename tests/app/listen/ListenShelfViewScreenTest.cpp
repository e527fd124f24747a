// The Listen home offscreen over the stand-in's library: the shelves with their arrows, the add
// menu and the cover switch, each browse page, a full list as grid and list, the search results,
// the adding of files through the picker and the choice sheet, and the picker's own views;
// controls found by their accessible names. What both homes do alike is MediaShelfViewScreenTest's.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaShelfScreenFixture.h"

#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/medialibrary/ListenFilePickerState.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"
#include "Quorvel/features/listen/ListenShelfScreen.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

namespace quorvel::test {
namespace {

class ListenShelfViewScreenTest : public MediaShelfScreenTest<ListenShelfKind> {};

TEST_F(ListenShelfViewScreenTest, ShelvesInTheirOrderWithArrowsOnlyWhenTheyOverflow)
{
    // Seeded before show(), as the counts below are read without a wait. The eight new entries
    // join five added ones, which gives (13), and being visited they also join the three recent
    // ones, which gives 11 cards.
    fill({{"count", 8}, {"pattern", "新歌 {n}"}, {"duration", 205}, {"visited", true}});
    show();
    EXPECT_EQ(screen().shownSections(), QStringList({"recent", "collection", "added", "unlistened"}));
    EXPECT_EQ(m_harness->require("listenShelfCount_added")->property("text").toString(), QStringLiteral("(13)"));
    EXPECT_FALSE(shown("listenEmptyState"));
    // 11 recent cards overflow the row; the one playlist does not.
    m_harness->hover(m_harness->require("listenCardRow_recent"));
    // Both arrows show although the row stands at its first card: hovering an overflowing row is
    // enough, and the back arrow is not hidden at the start.
    EXPECT_TRUE(waitUntil([&] { return shown("listenRowForward_recent") && shown("listenRowBack_recent"); }));
    variants(QStringLiteral("listen-home"));
    m_harness->click(m_harness->require("listenRowForward_recent"));
    QQuickItem *row = m_harness->require("listenCardRow_recent")->parentItem();
    // One click moves by a whole page of five cards. With 11 cards the last page would start at 11
    // - 5 = 6, so 5 is not yet cut off by the end.
    EXPECT_EQ(row->property("firstIndex").toInt(), 5);
    // The keyboard reaches the first card, scrolled out of the row's place: it scrolls back in.
    QQuickItem *list = m_harness->require("listenCardRow_recent");
    // Searched by prefix because a card's name goes on with its entry's ids after the section and
    // the position; "recent-0-" is enough to pick out the first card.
    QQuickItem *first = ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
        return item->objectName().startsWith(QStringLiteral("listenCard_recent-0-"));
    });
    ASSERT_NE(first, nullptr);
    // The row must have finished scrolling the card out on the left. With the card still in view,
    // the focus checks that follow would pass without any scrolling back.
    EXPECT_TRUE(waitUntil([&] { return m_harness->sceneRect(first).right() <= m_harness->sceneRect(list).left(); }));
    first->forceActiveFocus(Qt::TabFocusReason);
    m_harness->settle();
    // Both edges are compared, so a card brought back by half would fail.
    EXPECT_GE(m_harness->sceneRect(first).left(), m_harness->sceneRect(list).left());
    EXPECT_LE(m_harness->sceneRect(first).right(), m_harness->sceneRect(list).right());
    m_harness->hover(m_harness->require("listenCardRow_collection"));
    // Settled before the negative check: asked right after the hover, an arrow that was merely
    // late would count as absent.
    m_harness->settle();
    EXPECT_FALSE(shown("listenRowForward_collection"));

    // Keyboard and screen readers reach the top bar by name.
    for (const char *name : {"添加文件", "添加菜单", "刷新", "更多", "首页", "风格", "相关人", "日期"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;

    // Shown, the arrows take Tab in their reading order: "上一页" before the row's cards,
    // "下一页" after them.
    m_harness->hover(m_harness->require("listenCardRow_recent"));
    // The pointer was last over the collection row, so the recent row is hovered again to bring
    // its arrows back. Hidden items are left out of the focus chain, and the order below would
    // then skip the arrows.
    ASSERT_TRUE(waitUntil([&] { return shown("listenRowBack_recent"); }));
    QQuickItem *back = m_harness->require("listenRowBack_recent");
    QQuickItem *forward = m_harness->require("listenRowForward_recent");
    EXPECT_EQ(m_harness->require("listenShelfMore_recent")->nextItemInFocusChain(), back);
    EXPECT_TRUE(back->nextItemInFocusChain()->objectName().startsWith(QStringLiteral("listenCard_recent-0-")));
    // Passing false walks the chain backwards. The name is checked up to the section alone, since
    // which card comes last depends on the library.
    EXPECT_TRUE(forward->nextItemInFocusChain(false)->objectName().startsWith(QStringLiteral("listenCard_recent-")));
    EXPECT_EQ(forward->nextItemInFocusChain(), m_harness->require("listenShelfMore_collection"));
}

TEST_F(ListenShelfViewScreenTest, TheAddMenuAndTheCoverSwitch)
{
    show();
    m_harness->click(named(QStringLiteral("添加菜单")));
    EXPECT_TRUE(waitUntil([&] { return opened("listenAddMenu"); }));
    variants(QStringLiteral("listen-add-menu"));
    m_harness->click(m_harness->require("listenAddMenuCreate"));
    // Waits for both effects of the choice: the create sheet is asked for and the menu has closed.
    // The sheet's own controls may be built later still, hence the separate wait for its cancel
    // button.
    EXPECT_TRUE(waitUntil([&] { return screen().showCreate() && !opened("listenAddMenu"); }));
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreateCancel")) != nullptr; }));
    m_harness->click(m_harness->require("listenCreateCancel"));
    EXPECT_TRUE(waitUntil([&] { return !screen().showCreate(); }));

    screen().setShowMorePanel(true);
    EXPECT_TRUE(waitUntil([&] { return opened("listenMorePanel"); }));
    m_harness->click(m_harness->require("listenShowCover"));
    // Read without a wait, so the switch has to write the screen's value and the stored preference
    // during the click itself. The click turns the covers off, which also shows that they start
    // switched on.
    EXPECT_FALSE(screen().homeShowCover());
    EXPECT_FALSE(env().defaults().boolValue(QStringLiteral("listen.home.showCover")));
    // Open, the panel holds the keys: Tab reaches its switch, and the focus going on to a
    // shelf's button the panel would cover closes it; so does Esc.
    screen().setShowMorePanel(false);
    // The panel is closed and opened again so that the Tab below starts from a freshly opened
    // panel, not from wherever the click on the switch left the focus.
    EXPECT_TRUE(waitUntil([&] { return !opened("listenMorePanel"); }));
    screen().setShowMorePanel(true);
    EXPECT_TRUE(waitUntil([&] { return opened("listenMorePanel"); }));
    m_harness->key(Qt::Key_Tab);
    EXPECT_EQ(m_harness->window()->activeFocusItem(), m_harness->require("listenShowCover"));
    EXPECT_TRUE(opened("listenMorePanel"));
    m_harness->require("listenShelfMore_recent")->forceActiveFocus(Qt::TabFocusReason);
    // The popup closes by itself here, so the screen's flag is checked with it: a flag left true
    // would claim an open panel that is gone.
    EXPECT_TRUE(waitUntil([&] { return !opened("listenMorePanel") && !screen().showMorePanel(); }));
    screen().setShowMorePanel(true);
    EXPECT_TRUE(waitUntil([&] { return opened("listenMorePanel"); }));
    m_harness->key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !opened("listenMorePanel") && !screen().showMorePanel(); }));
}

TEST_F(ListenShelfViewScreenTest, EachBrowsePage)
{
    show();
    for (const char *tab : {"风格", "相关人", "日期"}) {
        m_harness->click(named(QString::fromUtf8(tab)));
        // The model is tested for null first because the page may not exist yet when the wait
        // starts. The grid must show as well, as a loaded model does not prove that its page is on
        // screen.
        EXPECT_TRUE(waitUntil([&] {
            return screen().filterModel() && !screen().filterModel()->isLoading() && shown("listenFilterGrid");
        })) << tab;
        // The names are waited for on their own: isLoading() turning false does not promise that
        // they have arrived, and the sweep below would otherwise run over a page without them.
        if (screen().filterModel()->kind() == ListenFilterViewModel::Kind::artist)
            EXPECT_TRUE(waitUntil([&] { return !screen().filterModel()->names().isEmpty(); }));
        m_harness->settle();
        variants(QStringLiteral("listen-browse-") + screen().filterModel()->kindRaw());
    }
    // The date page: "全部" chips, a year narrows the results.
    ListenFilterViewModel *dates = screen().filterModel();
    m_harness->click(m_harness->require(QStringLiteral("listenDateChip_2020年")));
    EXPECT_TRUE(waitUntil([&] { return !dates->isLoading() && dates->results().size() == 2; }));
    // Refresh rebuilds the page and leaves the shelves alone.
    const size_t shelves = requestsTo("/multimedia/recent_listen").size();
    screen().refresh();
    // A comparison of addresses only. refresh() has put another model in place of this one, so
    // "dates" must not be read through from here on.
    EXPECT_NE(screen().filterModel(), dates);
    EXPECT_EQ(requestsTo("/multimedia/recent_listen").size(), shelves);
}

TEST_F(ListenShelfViewScreenTest, FullListsAsGridAndListWithTheirControls)
{
    show();
    m_harness->click(m_harness->require("listenShelfMore_recent"));
    EXPECT_TRUE(waitUntil([&] { return screen().fullListModel() && !screen().fullListModel()->isLoading(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("listenFullListGrid"));
    // Nothing was seeded in this case, so the total is the three recent entries the library starts
    // with.
    EXPECT_EQ(m_harness->require("listenFullListTotal")->property("text").toString(), QStringLiteral("(3)"));
    variants(QStringLiteral("listen-full-recent-grid"));
    m_harness->click(named(QStringLiteral("列表")));
    EXPECT_TRUE(waitUntil([&] { return shown("listenFullListList"); }));
    // The row is hovered before the sweep so that the sweep covers the look of a row under the
    // pointer too.
    m_harness->hover(m_harness->require("listenFullListRow_1"));
    m_harness->settle();
    variants(QStringLiteral("listen-full-recent-list"));
    m_harness->click(named(QStringLiteral("返回")));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("home"); }));

    m_harness->click(m_harness->require("listenShelfMore_collection"));
    // Waiting for exactly one entry also tells the two lists apart: the recent list opened before
    // held three, so its model could not satisfy this.
    EXPECT_TRUE(waitUntil([&] { return screen().fullListModel() && screen().fullListModel()->items().size() == 1; }));
    m_harness->settle();
    variants(QStringLiteral("listen-full-collection-grid"));
    // A playlist opens its page; back returns to the list.
    m_harness->click(m_harness->require("listenFullListCell_0"));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(screen().detailModel()->isCollection());
    EXPECT_EQ(m_harness->require("listenDetailTitle")->property("text").toString(), QStringLiteral("Evening"));
    // The page's own back button: the list's stays in the tree under it.
    ASSERT_TRUE(waitUntil([&] { return shown("listenDetailBack"); }));
    m_harness->click(m_harness->require("listenDetailBack"));
    // Back from the detail page leads to the list it was opened from, whereas back from the list
    // led home; the path taken decides the target.
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("fullList"); }));

    // With the clock running ahead the session's push channel stays quiet: reconnecting for the
    // whole case, it kept the stand-in busy and the full list waited behind it.
    const auto requests = service().requests();
    const auto socketHosts = std::count_if(requests.begin(), requests.end(), [](const LoggedRequest &r) {
        return r.query.contains(QStringLiteral("get_websocket_host"));
    });
    EXPECT_LE(socketHosts, 1) << "the one of the sign-in, at most";
}

TEST_F(ListenShelfViewScreenTest, SearchResultsAndBack)
{
    fill({{"count", 3}, {"pattern", "Love Song {n}"}});
    show();
    QQuickItem *field = m_harness->require("listenSearchField");
    // The click gives the field the keyboard focus, without which the typed keys would not reach
    // it.
    m_harness->click(field);
    m_harness->type(QStringLiteral(" love "));
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return screen().searchModel() && !screen().searchModel()->isLoading(); }));
    m_harness->settle();
    // The search runs on the trimmed text: " love " is shown as 「love」 and finds the three "Love
    // Song" entries regardless of case. The field keeps its blanks, as the last check shows after
    // going back.
    EXPECT_EQ(m_harness->require("listenSearchHeading")->property("text").toString(), QStringLiteral("搜索「love」"));
    EXPECT_EQ(m_harness->require("listenSearchCount")->property("text").toString(), QStringLiteral("(3)"));
    variants(QStringLiteral("listen-search"));
    m_harness->click(m_harness->require("listenSearchBack"));
    EXPECT_TRUE(waitUntil([&] { return screen().screen() == QStringLiteral("home"); }));
    EXPECT_EQ(screen().searchText(), QStringLiteral(" love "));
}

TEST_F(ListenShelfViewScreenTest, APlaylistsRelatedEntryOpensInItsPlace)
{
    show();
    screen().cardTapped(QStringLiteral("collection"), 0);
    // Asserted, not just expected, because front() on an empty list of children below would be
    // undefined behaviour.
    ASSERT_TRUE(waitUntil([&] { return screen().detailModel() && screen().detailModel()->children().size() == 2; }));
    EXPECT_TRUE(screen().detailModel()->isCollection());
    m_harness->settle();
    // The tab's accessible name ends with the number of related entries, two here, so this fails
    // when the count in the label is off.
    m_harness->click(named(QStringLiteral("关联详情 2")));
    // Copied by value: opening the child swaps the page's model, and a reference into the old
    // one's list could dangle.
    const czk::ListenItem child = screen().detailModel()->children().front();
    QQuickItem *card = nullptr;
    // The wait itself fills in "card", so the item that ended the wait is the one clicked.
    ASSERT_TRUE(waitUntil([&] { return (card = named(child.displayTitle())) != nullptr; }));
    m_harness->click(card);
    // The id tells the child's model from the playlist's, since the screen's name is "detail"
    // before and after the click.
    ASSERT_TRUE(waitUntil([&] { return screen().detailModel() && screen().detailModel()->multimediaId() == child.multimediaId; }));
    EXPECT_FALSE(screen().detailModel()->isCollection());
    EXPECT_EQ(screen().screen(), QStringLiteral("detail"));
    EXPECT_TRUE(waitUntil([&] { return screen().detailModel()->hasDetail(); }));
}

TEST_F(ListenShelfViewScreenTest, AddingFilesThroughThePickerAndTheChoiceSheet)
{
    // addToDrive() hands back the new ids. The folder's id is the parent for the files below, and
    // the songs' ids are kept in order for comparison with what the screen and the request carry.
    const QString folder = addToDrive("0", 1, "新歌 Uploads", true)[0];
    const QStringList songs = addToDrive(folder, 3, "song{n}.mp3");
    addToDrive(folder, 1, "sub.srt");
    show();
    m_harness->click(named(QStringLiteral("添加文件")));
    EXPECT_TRUE(waitUntil([&] { return shown("listenFilePicker"); }));
    // The picker appears before its folder is listed, so the cell is waited for separately; the
    // same holds after entering the folder.
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_新歌 Uploads")); }));
    m_harness->settle();
    variants(QStringLiteral("listen-picker-grid"));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_新歌 Uploads")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_song1.mp3")); }));
    for (const char *song : {"song1.mp3", "song2.mp3", "song3.mp3"})
        m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_") + QString::fromUtf8(song)));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require("listenPickerConfirm")), QStringLiteral("添加 (3)"));
    m_harness->click(m_harness->require("listenPickerMore"));
    EXPECT_TRUE(waitUntil([&] { return opened("pickerPanel"); }));
    variants(QStringLiteral("listen-picker-sort"));
    m_harness->click(m_harness->require("listenPickerSort_0"));
    m_harness->click(named(QStringLiteral("列表")));
    // Escape closes the sort panel and leaves the picker under it open, as the list shown in the
    // same condition proves.
    m_harness->key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return shown("listenPickerList") && !opened("pickerPanel"); }));
    m_harness->settle();
    variants(QStringLiteral("listen-picker-list"));

    m_harness->click(m_harness->require("listenPickerConfirm"));
    EXPECT_TRUE(waitUntil([&] { return shown("listenAddModeSheet"); }));
    // The three picks were made in the grid, before the sort and the view were changed, so this
    // also checks that the selection and its order survive both changes.
    EXPECT_EQ(screen().pendingFileIds(), songs);
    EXPECT_FALSE(screen().createOneByOne());
    m_harness->click(m_harness->require("listenAddOneByOne"));
    EXPECT_TRUE(screen().createOneByOne());
    // The call's answer waits at a gate until the spinning sheet is swept: a hold of 800 ms was
    // outlasted by the sweep's variants on a busy machine, and the sheet faded out mid-sweep.
    service().holdAnswersAt(QStringLiteral("/multimedia/relate_file"), QStringLiteral("listenAddHeld"));
    m_harness->click(named(QStringLiteral("确定")));
    // Checked right after the click, while the gate still holds the answer back. Opened earlier,
    // the gate could let the sheet close before the spinner was looked at.
    EXPECT_TRUE(screen().addingFiles());
    m_harness->settle();
    EXPECT_TRUE(shown("listenAddModeSpinner"));
    variants(QStringLiteral("listen-add-mode"));
    service().openGate(QStringLiteral("listenAddHeld"));
    EXPECT_TRUE(waitUntil([&] { return !shown("listenAddModeSheet"); }, std::chrono::seconds(8)));
    const auto form = QUrlQuery(QString::fromUtf8(requestsTo("/multimedia/relate_file")[0].body));
    // Decoded fully so that the ids compare with plain commas, even where the form carries them
    // percent-encoded.
    EXPECT_EQ(form.queryItemValue("file_ids", QUrl::FullyDecoded), songs.join(u','));
    EXPECT_EQ(form.queryItemValue("one_by_one"), "1");
    EXPECT_EQ(form.queryItemValue("multimedia_id"), "0");
    // 5 + 3 = 8, read without a wait: that is what proves the order, as a reload after the closing
    // could still show 5 here.
    EXPECT_EQ(m_model->total(czk::ListenSection::added), 8) << "the shelves reloaded before the sheet closed";

    // The next pick starts with one page for all again; cancelling sends nothing.
    screen().filesPicked({});
    EXPECT_FALSE(screen().showCreateMode());
    czk::FileItem one;
    one.id = songs[0];
    // Set by hand so that the next pick has something to reset; the earlier flow alone would not
    // show which step clears the choice.
    screen().setCreateOneByOne(true);
    screen().filesPicked({one});
    EXPECT_FALSE(screen().createOneByOne());
    screen().cancelCreateMode();
    // Still the single request of the first round: neither the empty pick nor the cancelled one
    // added another.
    EXPECT_EQ(requestsTo("/multimedia/relate_file").size(), 1u);
}

// The choice sheet lies in the window's sheet layer, not in the shelf's view: the view (and its
// screen) can go while the sheet still shows, which then reads nothing of the screen gone.
TEST_F(ListenShelfViewScreenTest, TheChoiceSheetOutlivesItsScreenQuietly)
{
    const QString folder = addToDrive("0", 1, "Adds", true)[0];
    addToDrive(folder, 1, "a{n}.mp3");
    show();
    m_harness->click(named(QStringLiteral("添加文件")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_Adds")); }));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_Adds")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_a1.mp3")); }));
    m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_a1.mp3")));
    m_harness->click(m_harness->require("listenPickerConfirm"));
    // The sheet must be up before the view goes, or the deletion would exercise nothing.
    ASSERT_TRUE(waitUntil([&] { return shown("listenAddModeSheet"); }));
    // Deletes the view at once, not through the event loop, so the sheet is left with its screen
    // already destroyed.
    delete m_harness->root();
    // Bindings and deferred events get their turn here. QML reports a read through a missing
    // object as a warning, not as a failure, so the list of warnings has to be taken after this.
    m_harness->settle();
    EXPECT_EQ(m_harness->takeWarnings(), QStringList());
}

TEST_F(ListenShelfViewScreenTest, ThePickersSearchAndEmptyStates)
{
    addToDrive("0", 3, "Love Tune {n}.mp3");
    show();
    // The test creates this model and keeps the duty to delete it; the sheet receives a pointer
    // wrapped in a QVariant. The task from present() is kept, as its result is read once the sheet
    // has closed.
    auto *picker = new ListenFilePickerViewModel(env().screenServices(), ListenFilePickerViewModel::Mode::audioMulti);
    auto pending = SheetHost::of(m_harness->window())
                       ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/ListenFilePickerView.qml")),
                                 {{QStringLiteral("model"), QVariant::fromValue(picker)},
                                  {QStringLiteral("title"), QStringLiteral("添加音频文件")}});
    EXPECT_TRUE(waitUntil([&] { return shown("listenFilePicker") && !picker->isLoading(); }));
    m_harness->click(m_harness->require("pickerSearchField"));
    m_harness->type(QStringLiteral("love"));
    // Both halves are needed: the results alone could be seen while the search is still running.
    EXPECT_TRUE(waitUntil([&] { return picker->searchResults().size() == 3 && !picker->searching(); }));
    m_harness->settle();
    variants(QStringLiteral("listen-picker-search"));
    // Typed after what the field holds, so the search becomes "loveabc". The text is waited for
    // too, because the model may not be searching yet when the keys have just been sent.
    m_harness->type(QStringLiteral("abc"));
    EXPECT_TRUE(waitUntil([&] { return picker->search() == QStringLiteral("loveabc") && !picker->searching(); }));
    m_harness->settle();
    EXPECT_EQ(m_harness->require("listenPickerStateText")->property("text").toString(),
              QStringLiteral("没有找到「loveabc」相关音频"));
    variants(QStringLiteral("listen-picker-empty"));
    m_harness->click(m_harness->require("listenPickerClose"));
    // The close button ends the sheet without a pick, which gives an empty result. Run before the
    // click, this would wait for a sheet nobody closes; the model is released after it, when the
    // sheet no longer needs it.
    EXPECT_EQ(platform::runSync(std::move(pending)), std::nullopt);
    picker->deleteLater();
}

TEST_F(ListenShelfViewScreenTest, ScrolledCardsShowTheirNewEntryAndNoStaleHover)
{
    // With the five already there the list has 95 entries, enough to scroll ten rows down and to
    // load further pages on the way.
    fill({{"count", 90}, {"pattern", "长列表 {n}"}, {"duration", 61}});
    show();
    screen().openFullList(QStringLiteral("added"));
    ASSERT_TRUE(waitUntil([&] { return screen().fullListModel() && !screen().fullListModel()->isLoading(); }));
    m_harness->settle();
    QQuickItem *grid = m_harness->require("listenFullListGrid");
    // The cards in view (the grid keeps its current one, the first, wherever it scrolls).
    const auto cards = [&] {
        QList<QQuickItem *> shown;
        const double top = grid->property("contentY").toDouble();
        // The content item's children can include other items and cards outside the view, so
        // visibility, name and vertical overlap are all tested. A card whose lower edge lies
        // exactly on the top of the view does not count.
        for (QQuickItem *card : grid->property("contentItem").value<QQuickItem *>()->childItems())
            if (card->isVisible() && card->objectName().startsWith(QStringLiteral("listenFullListCell_"))
                && card->y() + card->height() > top && card->y() < top + grid->height())
                shown << card;
        return shown;
    };
    const QList<QQuickItem *> before = cards();
    ASSERT_FALSE(before.isEmpty());
    QQuickItem *hovered = before.first();
    m_harness->hover(hovered);
    // The hover must have taken hold first; otherwise its absence after the scrolling would prove
    // nothing.
    ASSERT_TRUE(hovered->property("hovered").toBool());
    // Noted in scene coordinates now: the card moves away or is reused while the pointer stays
    // where it is.
    const QPointF pointer = hovered->mapToScene(QPointF(hovered->width() / 2, hovered->height() / 2));

    // Ten rows down, with the pages that loads.
    const auto index = [](QQuickItem *card) { return card->objectName().section(QLatin1Char('_'), 1).toInt(); };
    const double rowHeight = grid->property("cellHeight").toDouble();
    // Moved one row at a time, waiting for any page being loaded, so that cards are reused step by
    // step and the content grows before the next move needs it.
    for (int row = 1; row <= 10; ++row) {
        grid->setProperty("contentY", grid->property("originY").toDouble() - 20 + row * rowHeight);
        m_harness->settle();
        ASSERT_TRUE(waitUntil([&] { return !screen().fullListModel()->loadingMore(); }));
    }
    const ListenItemRows &rows = *screen().fullListModel()->rows();
    // The division is cut down to whole cells. Cells are numbered from 0, so the first row ends at
    // columns - 1 and an index of at least "columns" lies below it.
    const int columns = int((grid->width() - 40) / grid->property("cellWidth").toDouble());
    const QList<QQuickItem *> after = cards();
    for (QQuickItem *card : after) {
        ASSERT_GE(index(card), columns) << "the first row is out of view";
        const QModelIndex row = rows.index(index(card));
        EXPECT_EQ(card->property("heading").toString(), rows.data(row, MediaItemRows::TitleRole).toString()) << index(card);
        EXPECT_EQ(card->property("coverSource").toUrl(), rows.data(row, MediaItemRows::CoverUrlRole).toUrl()) << index(card);
        // The card's content item holds its own url and title. They are compared too, as a reused
        // card could have fresh values while the face it draws still has the old ones.
        QQuickItem *face = card->property("contentItem").value<QQuickItem *>();
        EXPECT_EQ(face->property("url").toUrl(), rows.data(row, MediaItemRows::CoverUrlRole).toUrl()) << index(card);
        EXPECT_EQ(face->property("title").toString(), rows.data(row, MediaItemRows::TitleRole).toString()) << index(card);
    }
    // Only a card under the pointer shows its hover (the one hovered at the top went out of view).
    for (QQuickItem *card : after) {
        // No card has to be hovered, but one that claims to be must lie under the unmoved pointer.
        // The scene point is turned into the card's own coordinates for that.
        if (card->property("hovered").toBool())
            EXPECT_TRUE(card->contains(card->mapFromScene(pointer))) << qPrintable(card->objectName());
    }
}

} // namespace
} // namespace quorvel::test
