/*
 * Loads the sort and filter panel over a real pane model and checks the link between them in both
 * directions: what a click or key writes into the pane, and what the panel shows after the pane
 * has changed. The fixture hands QML a panel model built on the pane and on the application's
 * events. Tests change the pane directly, let the screen settle, and then read item properties by
 * object name, or pixels where the drawing matters. The fixture is built anew for each test, so
 * every test starts from the pane's defaults.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/toolbar/SortFilterPanelModel.h"

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using Field = czk::FileSort::Field;
using TimeColumn = FilesSorting::TimeColumn;

namespace {

class SortFilterPanelTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can take the loaded
    // panel for granted.
    void SetUp() override
    {
        ASSERT_NE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/toolbar/SortFilterPanel.qml")),
                         {{QStringLiteral("model"), QVariant::fromValue(&panel)}}),
                  nullptr);
    }

    QQuickItem *pill(const QString &name) { return h.require(name); }
    bool active(const QString &name) { return pill(name)->property("active").toBool(); }
    // Returns every active pill rather than the first one found, so a comparison with {1} also
    // proves that the other five are off.
    QList<int> activeSortPills()
    {
        QList<int> indices;
        for (int i = 0; i < 6; ++i) {
            if (active(QStringLiteral("sortPill%1").arg(i)))
                indices << i;
        }
        return indices;
    }
    // The suffix pill is not among these eight and is checked by its own name.
    QList<int> activeTypePills()
    {
        QList<int> indices;
        for (int i = 0; i < 8; ++i) {
            if (active(QStringLiteral("typePill%1").arg(i)))
                indices << i;
        }
        return indices;
    }
    // isVisible() is false for an item inside a hidden parent too, so this tells what is on screen
    // and not just the item's own setting.
    bool shown(const QString &name) { return h.require(name)->isVisible(); }

    // The order matters: panel keeps pointers to pane and events and so comes after them. The
    // harness is last, which makes it the first to be destroyed, while the models its QML is bound
    // to still exist.
    FilesViewModel pane;
    AppEvents events;
    SortFilterPanelModel panel{&pane, &events};
    ScreenHarness h;
};

} // namespace

TEST_F(SortFilterPanelTest, AHistoryPaneHidesTheSortSectionAndTheSuffixPillUnlessItShowsASearch)
{
    EXPECT_TRUE(shown(QStringLiteral("sortSection")));
    EXPECT_TRUE(shown(QStringLiteral("suffixPill")));
    // Kept for comparison: the hidden section must give its space back, and the exact height must
    // return when it is shown again.
    const qreal fullHeight = h.root()->implicitHeight();

    pane.setIsHistoryList(true);
    h.settle();
    EXPECT_FALSE(shown(QStringLiteral("sortSection")));
    EXPECT_FALSE(shown(QStringLiteral("suffixPill")));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(shown(QStringLiteral("typePill%1").arg(i))) << i;
    EXPECT_LT(h.root()->implicitHeight(), fullHeight);
    h.writeVariants(QStringLiteral("SortFilterPanel-history"));

    // The pane is still a history list at this point; being a search result outweighs that and
    // brings the section back.
    pane.search()->setIsSearchResult(true);
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("sortSection")));
    EXPECT_TRUE(shown(QStringLiteral("suffixPill")));
    EXPECT_EQ(h.root()->implicitHeight(), fullHeight);
}

TEST_F(SortFilterPanelTest, TheTimePillsSortByTheTimeThePaneShows)
{
    const std::pair<TimeColumn, Field> columns[] = {
        {TimeColumn::modified, Field::updateTime},
        {TimeColumn::created, Field::createTime},
        {TimeColumn::opened, Field::openTime},
    };
    // The second member of a FileSort is true for ascending. With the created column, for example,
    // pill 1 stands for {createTime, false}, the newest first, and a click on pill 4 gives
    // {createTime, true}, the oldest first. Both pills keep their places while the field behind
    // them changes with the column.
    for (const auto &[column, field] : columns) {
        SCOPED_TRACE(int(field));
        pane.sorting()->setTimeColumn(column);
        pane.sorting()->setSort({field, false});
        h.settle();
        EXPECT_EQ(activeSortPills(), QList<int>{1}) << "最新";
        h.click(pill(QStringLiteral("sortPill4"))); // 最旧
        EXPECT_EQ(pane.sorting()->sort(), (czk::FileSort{field, true}));
        EXPECT_EQ(activeSortPills(), QList<int>{4});
        h.click(pill(QStringLiteral("sortPill1")));
        EXPECT_EQ(pane.sorting()->sort(), (czk::FileSort{field, false}));
    }
    h.click(pill(QStringLiteral("sortPill3"))); // Z-A
    EXPECT_EQ(pane.sorting()->sort(), (czk::FileSort{Field::name, false}));
    h.click(pill(QStringLiteral("sortPill2"))); // 最大
    EXPECT_EQ(pane.sorting()->sort(), (czk::FileSort{Field::size, false}));
    EXPECT_EQ(activeSortPills(), QList<int>{2});

    // This field belongs to none of the columns tried above, so neither time pill may claim it,
    // although it is a time as well.
    pane.sorting()->setSort({Field::starTime, false});
    h.settle();
    EXPECT_TRUE(activeSortPills().isEmpty()) << "a sort set elsewhere matches no pill";
}

TEST_F(SortFilterPanelTest, ASuffixFilterShowsOnItsPillAndNoTypePillIsActive)
{
    EXPECT_EQ(activeTypePills(), QList<int>{0});
    EXPECT_EQ(pill(QStringLiteral("suffixPill"))->property("label").toString(), QStringLiteral("其他"));

    pane.sorting()->setExtFilter(QStringLiteral("pdf"));
    h.settle();
    EXPECT_EQ(pill(QStringLiteral("suffixPill"))->property("label").toString(), QStringLiteral(".pdf"));
    EXPECT_TRUE(active(QStringLiteral("suffixPill")));
    EXPECT_TRUE(activeTypePills().isEmpty()) << "not even 全部 while the typeFilter is all";
    h.writeVariants(QStringLiteral("SortFilterPanel-suffix"));

    // The type filter is already "all", so this click changes nothing there. It has to clear the
    // suffix as well, or the pill could not become active again.
    h.click(pill(QStringLiteral("typePill0")));
    EXPECT_TRUE(pane.sorting()->extFilter().isEmpty());
    EXPECT_EQ(pane.sorting()->typeFilter(), czk::FileTypeFilter::all);
    EXPECT_EQ(activeTypePills(), QList<int>{0});
    EXPECT_FALSE(active(QStringLiteral("suffixPill")));

    h.click(pill(QStringLiteral("typePill3"))); // 图片
    EXPECT_EQ(pane.sorting()->typeFilter(), czk::FileTypeFilter::image);
    // Checked before the click as well, so that the request seen afterwards is known to come from
    // the suffix pill.
    EXPECT_FALSE(pane.sorting()->requestExtFilterDialog());
    h.click(pill(QStringLiteral("suffixPill")));
    EXPECT_TRUE(pane.sorting()->requestExtFilterDialog());
}

TEST_F(SortFilterPanelTest, SwitchesShowOnlyWhatThePaneModelPublishes)
{
    QQuickItem *hidden = h.require(QStringLiteral("hiddenModeSwitch"));
    // The click only asks for the password. The switch shows what the model says, so it stays off
    // until setShow(1) below plays the part of a password that was accepted.
    h.click(hidden);
    EXPECT_TRUE(pane.hiddenMode()->needEnterPassword());
    EXPECT_FALSE(hidden->property("on").toBool()) << "stays off until the password opens hidden mode";
    pane.hiddenMode()->setShow(1);
    h.settle();
    EXPECT_TRUE(hidden->property("on").toBool());
    h.click(hidden);
    EXPECT_TRUE(hidden->property("on").toBool()) << "leaving hidden mode shows once the model says so";

    // A pane starts with covers shown and folders first.
    h.click(h.require(QStringLiteral("showCoverSwitch")));
    EXPECT_FALSE(pane.sorting()->showCover());
    EXPECT_TRUE(pane.sorting()->folderPin());
    // Unlike hidden mode, this setting is changed in the pane by the click itself, so the switch
    // follows at once in both directions.
    h.click(h.require(QStringLiteral("folderPinSwitch")));
    EXPECT_FALSE(pane.sorting()->folderPin());
    EXPECT_FALSE(h.require(QStringLiteral("folderPinSwitch"))->property("on").toBool());
    h.click(h.require(QStringLiteral("folderPinSwitch")));
    EXPECT_TRUE(pane.sorting()->folderPin());
    EXPECT_TRUE(h.require(QStringLiteral("folderPinSwitch"))->property("on").toBool());
}

TEST_F(SortFilterPanelTest, ViewModeButtonsSetTheModeAndShowTheSelectedOneInTheAccentColour)
{
    QQuickItem *list = h.require(QStringLiteral("listModeButton"));
    QQuickItem *grid = h.require(QStringLiteral("gridModeButton"));
    const QPointF corner(4, 4);
    // QColor::name() writes lower-case digits, so the expected values are in lower case here.
    EXPECT_EQ(h.pixel(list, corner).name(), QStringLiteral("#2777f8"));
    EXPECT_EQ(h.pixel(grid, corner).name(), QStringLiteral("#ffffff"));
    h.click(grid);
    EXPECT_EQ(pane.sorting()->viewMode(), czk::FileListViewMode::grid);
    EXPECT_EQ(h.pixel(grid, corner).name(), QStringLiteral("#2777f8"));
    EXPECT_EQ(h.pixel(list, corner).name(), QStringLiteral("#ffffff"));
    // A second click on the selected mode leaves it selected; the buttons choose a mode and do not
    // toggle it.
    h.click(grid);
    EXPECT_EQ(pane.sorting()->viewMode(), czk::FileListViewMode::grid);
    h.setScheme(ColorScheme::dark);
    EXPECT_EQ(h.pixel(grid, corner).name(), QStringLiteral("#3b82f6"));
    EXPECT_EQ(h.pixel(list, corner).name(), QStringLiteral("#2c2c2e"));
}

TEST_F(SortFilterPanelTest, PillsAreDrawnByStateAndHover)
{
    QQuickItem *all = pill(QStringLiteral("typePill0"));
    QQuickItem *video = pill(QStringLiteral("typePill1"));
    // Four pixels in and halfway down a pill 32 high: inside the border, which the check at x 0
    // reads, and still near the left edge.
    const QPointF edge(4, 16);
    // An active pill has a blue of its own, not the accent #2777f8 that fills the selected view
    // mode button.
    EXPECT_EQ(h.pixel(all, edge).name(), QStringLiteral("#0863f7"));
    EXPECT_EQ(h.pixel(video, edge).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(h.pixel(video, QPointF(0, 16)).name(), QStringLiteral("#e8ecf0")) << "the border";
    h.hover(video);
    EXPECT_EQ(h.pixel(video, edge).name(), QStringLiteral("#f0f3f7"));
    h.unhover();
    EXPECT_EQ(h.pixel(video, edge).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(video->height(), 32);
    EXPECT_EQ(h.sceneRect(pill(QStringLiteral("typePill2"))).left() - h.sceneRect(video).right(), 8);
}

TEST_F(SortFilterPanelTest, TitlesFollowTheTextSizeAndPillsAnswerTheKeyboard)
{
    QQuickItem *caption = ScreenHarness::findItem(
        h.window(), [](QQuickItem *item) { return item->property("text").toString() == QStringLiteral("视图设置"); });
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(ScreenHarness::fontPixels(caption), 12);
    h.setFontLevel(4);
    EXPECT_EQ(ScreenHarness::fontPixels(caption), 15);
    // The font is sized in points, so it is converted back to pixels with the text resolution. At
    // 96 dpi, for instance, 11.25 points make 11.25 * 96 / 72 = 15 pixels.
    EXPECT_DOUBLE_EQ(caption->property("font").value<QFont>().pointSizeF() * FontScaled::textDpi() / 72, 15);

    QQuickItem *video = pill(QStringLiteral("typePill1"));
    video->forceActiveFocus(Qt::TabFocusReason);
    // Tab must go from pill 1 to its neighbour, and Space must then press the focused pill, with
    // no mouse involved.
    h.key(Qt::Key_Tab);
    EXPECT_TRUE(pill(QStringLiteral("typePill2"))->hasActiveFocus());
    h.key(Qt::Key_Space);
    EXPECT_EQ(pane.sorting()->typeFilter(), czk::FileTypeFilter::audio);

    EXPECT_EQ(h.accessibleName(pill(QStringLiteral("typePill2"))), QStringLiteral("音频"));
    EXPECT_EQ(h.accessibleRole(pill(QStringLiteral("typePill2"))), QAccessible::Button);
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("gridModeButton"))), QStringLiteral("网格视图"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("hiddenModeSwitch"))), QStringLiteral("隐藏模式"));
    // A switch is a toggle button to screen readers: a button that is checkable.
    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(h.require(QStringLiteral("hiddenModeSwitch")));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->state().checkable);
    EXPECT_FALSE(hidden->state().checked);
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("shortcutHelpButton"))), QStringLiteral("快捷键"));
    // The panel is not loaded again, so the new name shows that the labels of living items follow
    // the language.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.accessibleName(pill(QStringLiteral("typePill2"))), QStringLiteral("Audio"));
}

// A label too long for its cell (English at the largest text size: "Documents") draws every
// pill's label smaller alike, each whole.
TEST_F(SortFilterPanelTest, EveryPillsLabelDrawsAtOneSize)
{
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names << QStringLiteral("sortPill%1").arg(i);
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("typePill%1").arg(i);
    QList<qreal> heights;
    QStringList drawn;
    for (const QString &name : names) {
        QQuickItem *label = nullptr;
        // The label has no object name that the test could use, so it is found by its class, given
        // as a string. The search goes through all levels below the pill, and hidden texts are
        // passed over.
        for (QQuickItem *item : pill(name)->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickText") && item->isVisible())
                label = item;
        }
        ASSERT_NE(label, nullptr) << qPrintable(name);
        EXPECT_FALSE(label->property("truncated").toBool()) << qPrintable(label->property("text").toString());
        // The content height stands in for the size at which the label is drawn: a pill that
        // shrank its text by itself would be lower than the rest.
        heights << label->property("contentHeight").toReal();
        drawn << QStringLiteral("%1 %2×%3 in %4").arg(label->property("text").toString())
                     .arg(label->property("contentWidth").toReal()).arg(heights.back()).arg(label->width());
    }
    // Compared only after all 14 pills have been measured, so a failure message can list every
    // label with its width, its height and the room it had.
    for (qreal height : heights)
        EXPECT_DOUBLE_EQ(height, heights.first()) << qPrintable(drawn.join(u'\n'));
}

TEST_F(SortFilterPanelTest, TheShortcutLinkAsksForTheShortcutHelp)
{
    // Stays empty if the signal never comes, so the comparison fails for a missing action as it
    // does for a wrong one.
    std::optional<FilesMenuAction> posted;
    QObject::connect(&events, &AppEvents::filesMenuActionTriggered, [&](FilesMenuAction action) { posted = action; });
    h.click(h.require(QStringLiteral("shortcutHelpButton")));
    EXPECT_EQ(posted, FilesMenuAction::shortcutHelp);
}

// Has no expectations of its own: it sets up a typical state, with the pointer over one type pill
// so that its hover look is in the pictures, and writes them out.
TEST_F(SortFilterPanelTest, Screenshots)
{
    pane.sorting()->setSort({Field::updateTime, false});
    pane.sorting()->setFolderPin(true);
    h.settle();
    h.hover(pill(QStringLiteral("typePill4")));
    h.writeVariants(QStringLiteral("SortFilterPanel"));
}
