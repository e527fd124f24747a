// Selection, toasts, sorting with its memory, the shared view mode, the time column and filters.
#include "tests/app/files/FilesPaneFixture.h"

#include "CoreZarnKit/files/FolderSortMemory.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QScopeGuard>

namespace quorvel::test {
namespace {

using Field = czk::FileSort::Field;
using TimeColumn = FilesSorting::TimeColumn;

// Checks pane settings that outlast a single action: selection and its anchor, toasts on the test
// clock, sort order, view mode and paging. Most tests set a value on the pane, then compare its
// state with the requests sent or with the stored defaults. Where a change triggers a load, the
// test waits for the pane's reload token to pass the number it has already seen, so the tokens
// have to be followed in order. Shared state such as the language and the application events
// reaches beyond one pane.
class FilesSettingsTest : public FilesPaneTest {
protected:
    bool nextLoad(FilesViewModel &pane, int before)
    {
        // The token must pass the earlier value because isLoading() may still be false just after
        // a change, and the wait would then end before the new load began.
        return waitUntil([&] { return pane.thumbnailReloadToken() > before && !pane.isLoading(); });
    }
    QString idAt(const FilesViewModel &pane, int row) { return pane.items().at(row).id; }
};

TEST_F(FilesSettingsTest, KeyboardSelectionMovesAndExtendsFromTheAnchor)
{
    auto pane = makePane();
    load(*pane);
    // The steps below address rows 0 to 4, so a shorter list would make them meaningless.
    ASSERT_GE(pane->items().size(), 5);
    const int last = int(pane->items().size()) - 1;

    EXPECT_EQ(pane->moveSelection(-1, false), idAt(*pane, last)) << "Up with nothing selected takes the last row";
    // With the selection emptied, a Down step starts at the first row, whatever row the Up step
    // before it reached.
    pane->setSelection({});
    EXPECT_EQ(pane->moveSelection(1, false), idAt(*pane, 0));
    EXPECT_EQ(pane->selectionAnchorId(), idAt(*pane, 0));
    // From row 0 a step of -5 would give row -5, which is held at 0.
    EXPECT_EQ(pane->moveSelection(-5, false), idAt(*pane, 0)) << "clamped at the first row";

    // Shift+Down twice, then a plain Down moves on from the anchor, not from the range's end.
    pane->moveSelection(1, true);
    EXPECT_EQ(pane->moveSelection(1, true), idAt(*pane, 2));
    EXPECT_EQ(pane->selection(), (QSet<QString>{idAt(*pane, 0), idAt(*pane, 1), idAt(*pane, 2)}));
    // The anchor is still row 0, so the step gives 0 + 1 = 1. Counting from the range's end at row
    // 2 would have given row 3.
    EXPECT_EQ(pane->moveSelection(1, false), idAt(*pane, 1));

    // Without an anchor a Shift step starts at the largest selected row, which becomes the anchor.
    pane->setSelection({idAt(*pane, 1), idAt(*pane, 3)});
    pane->setSelectionAnchorId(std::nullopt);
    // Rows 1 and 3 are selected, so the step starts at 3 and ends at 4. Row 1 is outside the new
    // range and is dropped.
    EXPECT_EQ(pane->moveSelection(1, true), idAt(*pane, 4));
    EXPECT_EQ(pane->selectionAnchorId(), idAt(*pane, 3));
    EXPECT_EQ(pane->selection(), (QSet<QString>{idAt(*pane, 3), idAt(*pane, 4)}));

    // An anchor that is no longer shown is ignored by a plain step.
    pane->setSelection({idAt(*pane, 2), idAt(*pane, 3)});
    pane->setSelectionAnchorId(QStringLiteral("gone"));
    // Without a usable anchor an Up step starts at the smallest selected row: 2 - 1 = 1, where the
    // largest would have given 2.
    EXPECT_EQ(pane->moveSelection(-1, false), idAt(*pane, 1));

    // The ids are given out of order and in a set, which has no order of its own, so the result
    // has to take its order from the list.
    pane->setSelection({idAt(*pane, 3), idAt(*pane, 0), QStringLiteral("gone")});
    const auto selected = pane->selectedItems();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0].id, idAt(*pane, 0)) << "in list order, ids no longer shown skipped";
    pane->selectAll();
    EXPECT_EQ(pane->selection().size(), pane->items().size());
}

TEST_F(FilesSettingsTest, ToastsHideAfterTwoSecondsOrThreeForErrorsCountedFromTheLatest)
{
    auto pane = makePane();
    pane->showToast(quorvel::UiText::key(QStringLiteral("第一")), true);
    advance(1);
    // The second error replaces the first at 1 s and restarts the count, so it is due to go at 4
    // s.
    pane->showToast(quorvel::UiText::key(QStringLiteral("第二")), true);
    ASSERT_TRUE(pane->toasts()->current());
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("第二"));
    // The clock is now at 3.5 s, past the 3 s at which the first toast would have ended.
    advance(2.5);
    EXPECT_TRUE(pane->toasts()->current()) << "3 s after the second, not after the first";
    advance(0.6);
    EXPECT_FALSE(pane->toasts()->current());

    pane->showToast(quorvel::UiText::key(QStringLiteral("错")), true);
    advance(0.5);
    // A plain toast that replaces an error takes its own two seconds: shown at 0.5 s, it is still
    // there at 2.4 s and gone at 2.6 s, before the error's 3 s.
    pane->showToast(quorvel::UiText::key(QStringLiteral("好")), false);
    advance(1.9);
    EXPECT_TRUE(pane->toasts()->current());
    advance(0.2);
    EXPECT_FALSE(pane->toasts()->current());
}

TEST_F(FilesSettingsTest, AToastShownAcrossALanguageChangeReadsTheNewLanguageWithItsArguments)
{
    auto pane = makePane();
    // The key and its argument are kept apart until the text is read, which lets the same toast be
    // read in another language with the 3 still in place.
    pane->showToast(quorvel::UiText::format(QStringLiteral("已移动 %lld 个文件"), qint64(3)), false);
    int changes = 0;
    QObject::connect(pane->toasts(), &quorvel::FilesToast::changed, [&] { ++changes; });
    auto &language = quorvel::UiLanguage::shared();
    // The language is shared by the whole process. The guard puts it back even when a failed
    // ASSERT leaves the test early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { language.setLanguage(QStringLiteral("zh-Hans")); });
    language.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(changes, 1) << "the views showing it read it again";
    ASSERT_TRUE(pane->toasts()->current());
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("Moved 3 files"));
    language.setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已移動 3 個檔案"));

    advance(2.1);
    ASSERT_FALSE(pane->toasts()->current());
    language.setLanguage(QStringLiteral("en"));
    // The two language changes while the toast was up and its hiding make three; the last language
    // change adds none.
    EXPECT_EQ(changes, 3) << "no toast, nothing to tell";
}

TEST_F(FilesSettingsTest, AFolderTakesTheServersOrderUntilTheUserSortsItAndStarTimeIsNeverRemembered)
{
    auto pane = makePane();
    pane->navigate(kDocs);
    ASSERT_TRUE(nextLoad(*pane, 0));
    ASSERT_EQ(listings().size(), 1u);
    // Without a remembered sort the request names no order field and sends custom_order 0, and the
    // pane then adopts the order that comes back.
    EXPECT_EQ(listings().front().value("custom_order"), "0");
    EXPECT_FALSE(listings().front().contains("o"));
    // The stand-in keeps folders by upload time, newest first.
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::createTime, false}));
    EXPECT_EQ(pane->sorting()->timeColumn(), TimeColumn::created);
    EXPECT_FALSE(pane->sorting()->pendingServerSortFetch());

    markRequests();
    pane->sorting()->setSort({Field::name, true});
    ASSERT_TRUE(nextLoad(*pane, 1));
    // The order is saved by a request of its own, which may arrive after the listing, so it needs
    // a separate wait.
    ASSERT_TRUE(waitUntil([&] { return !requestsAt(QStringLiteral("/files/order")).empty(); }));
    const auto order = requestsAt(QStringLiteral("/files/order")).front().formItems();
    EXPECT_EQ(order.value("file_id"), kDocs);
    EXPECT_EQ(order.value("user_order"), "file_name");
    EXPECT_EQ(order.value("user_asc"), "1");
    EXPECT_EQ(order.value("fc_mix"), "0");
    EXPECT_EQ(listings().back().value("o"), "file_name");
    // An order chosen by the user is sent by name together with custom_order 1, unlike the first
    // listing.
    EXPECT_EQ(listings().back().value("custom_order"), "1");
    EXPECT_EQ(pane->sorting()->timeColumn(), TimeColumn::created) << "a name sort leaves the column";

    pane->sorting()->setSort({Field::starTime, false});
    ASSERT_TRUE(nextLoad(*pane, 2));
    EXPECT_EQ(listings().back().value("o"), "star_time");
    // Star time is used for the listing but not stored, so the memory still holds the name order
    // chosen before it.
    const auto remembered = czk::FolderSortMemory::load(kDemoUserId, kDocs, *m_defaults);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->sort, (czk::FileSort{Field::name, true}));

    // Leaving for the root and coming back makes the pane look up the folder's sort again, which
    // must give the name order and not star time.
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(nextLoad(*pane, 3));
    markRequests();
    pane->navigate(kDocs);
    ASSERT_TRUE(nextLoad(*pane, 4));
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::name, true}));
    EXPECT_EQ(listings().back().value("o"), "file_name");
    EXPECT_EQ(listings().back().value("custom_order"), "1");
}

TEST_F(FilesSettingsTest, TheTimeColumnHeaderSortsByItsTime)
{
    auto pane = makePane();
    pane->sorting()->setSort({Field::name, true});
    // The first toggle from another field sorts by the column's time, newest first; a second one
    // on the same field only flips the direction.
    pane->sorting()->toggleTimeSort();
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::updateTime, false}));
    pane->sorting()->toggleTimeSort();
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::updateTime, true}));
    pane->sorting()->setSort({Field::name, true});
    // Choosing a column while sorted by name also switches the sort to that column's time, here
    // ascending as the name sort was.
    pane->sorting()->selectTimeColumn(TimeColumn::created);
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::createTime, true}));
    EXPECT_TRUE(pane->sorting()->isSortedByTimeColumn());
    // Sorting by a time field brings its column along. Size has no time column, so the next call
    // leaves modified in place.
    pane->sorting()->applySort({Field::updateTime, false}, true);
    EXPECT_EQ(pane->sorting()->timeColumn(), TimeColumn::modified);
    pane->sorting()->applySort({Field::size, false}, true);
    EXPECT_EQ(pane->sorting()->timeColumn(), TimeColumn::modified);
    EXPECT_EQ(FilesSorting::title(TimeColumn::opened), QStringLiteral("上一次打开时间"));
}

TEST_F(FilesSettingsTest, OneViewModeSwitchReachesEveryPaneAndIsStoredOnce)
{
    auto first = makePane();
    auto second = makePane(false, std::nullopt, false, false);
    auto history = makePane(false, FilesViewModel::HistoryKind::upload, false, true);
    int posts = 0;
    int writes = 0;
    // The events object is not owned by this test, so a local receiver ends the connection. It is
    // declared after the counter and goes first, leaving no handler with a dead reference.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::filesViewModeChanged, &receiver, [&] { ++posts; });
    QObject::connect(m_defaults.get(), &platform::UserDefaults::valueChanged, [&](const QString &key) {
        // Other settings may be written to the same defaults, so only the view mode's keys are
        // counted.
        if (key.startsWith(QStringLiteral("filesViewMode_")))
            ++writes;
    });
    first->sorting()->setViewMode(czk::FileListViewMode::grid);
    EXPECT_EQ(second->sorting()->viewMode(), czk::FileListViewMode::grid);
    EXPECT_EQ(history->sorting()->viewMode(), czk::FileListViewMode::grid);
    // Three panes changed but there is one post and one write, so the panes that receive the
    // change must not announce or store it again.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(m_defaults->string(QStringLiteral("filesViewMode_%1").arg(kDemoUserId)), QStringLiteral("grid"));
    // A second handler call for the same assignment (as the sort panel makes) changes nothing.
    first->sorting()->viewModeDidChange(czk::FileListViewMode::list);
    EXPECT_EQ(posts, 1);

    // A mode name that the pane does not know is ignored, and the current grid stays.
    emit env().events().filesViewModeChanged(QStringLiteral("tiles"), nullptr);
    EXPECT_EQ(second->sorting()->viewMode(), czk::FileListViewMode::grid);

    // A new pane starts in the stored mode.
    auto later = makePane();
    EXPECT_EQ(later->sorting()->viewMode(), czk::FileListViewMode::grid);
    // An upload history has a fixed starting order of its own, newest created first, with the
    // matching time column.
    EXPECT_EQ(history->sorting()->sort(), (czk::FileSort{Field::createTime, false}));
    EXPECT_EQ(history->sorting()->timeColumn(), TimeColumn::created);
    EXPECT_TRUE(history->isHistoryList());
}

TEST_F(FilesSettingsTest, AChangeOfThePagingSettingsGoesBackToPageOneAndReloadsOnlyAShownList)
{
    // This pane is never loaded, so it has no list to refresh when the setting changes.
    auto empty = makePane();
    auto shown = makePane(false, std::nullopt, false, false);
    load(*shown);
    markRequests();
    emit env().events().filesPagingSettingsChanged();
    EXPECT_EQ(empty->page(), 1);
    // The empty pane still takes note of the new paging context although it fetches nothing.
    EXPECT_EQ(empty->listing()->lastPagingContext(), empty->listing()->pagingContext());
    ASSERT_TRUE(waitUntil([&] { return listings().size() == 1; }));
    // The first listing has arrived by now. Settling gives a second one time to show up before the
    // count is checked again.
    settle();
    EXPECT_EQ(listings().size(), 1u) << "the empty pane loads nothing";
}

} // namespace
} // namespace quorvel::test
