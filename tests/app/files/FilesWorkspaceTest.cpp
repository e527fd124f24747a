/*
 * Tests the split layouts of the files page at three depths: the pure layout functions, the
 * workspace model with test callbacks, and the QML view under clicks and keys. The fixture joins
 * four pane models, an owner that holds the active pane index and a defaults store in a temporary
 * folder into one workspace model. Tests change that model or its scene, then read the result from
 * the owner, the store or the items shown. Reloads wait on a manual clock, so they go on when
 * settle() moves it and runs the event loop.
 */
#include "tests/app/files/WorkspacePaneOwner.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/workspace/FilesPaneLayout.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

using PaneOwner = quorvel::test::WorkspacePaneOwner;

// The raw text is what the model takes and the defaults keep, so it must survive the trip to text
// and back, and unknown text must still give a usable layout.
TEST(FilesPaneLayout, TwelveLayoutsByRawValueAndAnythingElseIsSingle)
{
    const auto &all = allFilesPaneLayouts();
    ASSERT_EQ(all.size(), 12u);
    // Pane counts in the order of allFilesPaneLayouts(): adding or moving a layout there means
    // changing this table too.
    const int counts[] = {4, 2, 3, 3, 2, 3, 3, 1, 3, 4, 3, 4};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(filesPaneLayoutFromRaw(toRaw(all[i])), all[i]);
        EXPECT_EQ(paneCount(all[i]), counts[i]) << toRaw(all[i]).toStdString();
        // Every layout covers the page once.
        double area = 0;
        // Quad, for instance, has four units of 0.5 by 0.5, which add up to 1. A gap between units
        // would give less and an overlap more. The sum is compared with a tolerance because thirds
        // are not exact in binary.
        for (const QRectF &unit : unitFrames(all[i]))
            area += unit.width() * unit.height();
        EXPECT_NEAR(area, 1, 1e-9) << toRaw(all[i]).toStdString();
    }
    EXPECT_EQ(toRaw(FilesPaneLayout::leadingOneTrailingTwo), QStringLiteral("leadingOneTrailingTwo"));
    // Matching is case-sensitive. The strict function reports unknown text as nullopt, while the
    // OrSingle one turns it into the single layout.
    EXPECT_EQ(filesPaneLayoutFromRaw(QStringLiteral("Quad")), std::nullopt);
    EXPECT_EQ(filesPaneLayoutOrSingle(QStringLiteral("grid9")), FilesPaneLayout::single);
}

TEST(FilesPaneLayout, NeighboursAreTheSpacingApartAndOuterPanesReachTheEdges)
{
    const QRectF page(0, 0, 800, 600);
    const auto quad = unitFrames(FilesPaneLayout::quad);
    // Each edge shared with a neighbour gives up half the spacing: 400 - 1 = 399 here, and the
    // next pane starts at 400 + 1 = 401. Edges on the page's border give up nothing.
    EXPECT_EQ(paneFrame(quad[0], page, 2), QRectF(0, 0, 399, 299));
    EXPECT_EQ(paneFrame(quad[1], page, 2), QRectF(401, 0, 399, 299));
    EXPECT_EQ(paneFrame(quad[2], page, 2), QRectF(0, 301, 399, 299));
    EXPECT_EQ(paneFrame(quad[3], page, 2), QRectF(401, 301, 399, 299));
    const auto columns3 = unitFrames(FilesPaneLayout::columns3);
    const QRectF wide(10, 20, 900, 300);
    EXPECT_EQ(paneFrame(columns3[0], wide, 2), QRectF(10, 20, 299, 300));
    // The middle column has a neighbour on both sides. Its unit starts at 10 + 300 = 310, so the
    // frame starts at 311 and is 300 - 2 = 298 wide, one less than the outer columns.
    EXPECT_EQ(paneFrame(columns3[1], wide, 2), QRectF(311, 20, 298, 300));
    EXPECT_EQ(paneFrame(columns3[2], wide, 2).right(), wide.right());
    // Too small for the spacing: no negative sizes.
    EXPECT_EQ(paneFrame(quad[3], QRectF(0, 0, 1, 1), 4).size(), QSizeF(0, 0));
}

namespace {

// The order of the members matters: workspace takes pointers to the panes, the owner's active pane
// and a reference to defaults, so it is declared after all of them and destroyed before them. For
// the same reason the folder comes before the defaults stored in it.
class FilesWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.follow(workspace);
        // A coroutine lambda reaches its captures through the closure, not through a copy in its
        // own frame. The closure kept in reloadPane must therefore outlive a waiting reload, so
        // don't replace the callback while one is under way.
        workspace.reloadPane = [this](int index) -> QCoro::Task<void> {
            reloads << QStringLiteral("start %1").arg(index);
            try {
                co_await clock.sleep(1, ending);
            } catch (const platform::CancellationError &) {
                // A cancelled reload leaves its "start" line without an "end" line.
                co_return;
            }
            reloads << QStringLiteral("end %1").arg(index);
        };
        // A reload does not add its pane to filled, so a pane counts as empty until the test
        // itself says otherwise.
        workspace.paneIsEmpty = [this](int index) { return !filled.contains(index); };
    }
    // A reload still waiting on the clock ends with the test, not after it.
    void TearDown() override
    {
        // Cancelling comes first, and the event loop then lets waiting reloads finish while the
        // clock, the lists and the workspace still exist.
        ending.cancel();
        settle();
    }
    // Moves the clock before running events, so a sleep must already be waiting to end in this
    // call. One that starts during the event passes needs another settle(1). With no argument the
    // clock stands still.
    void settle(double seconds = 0)
    {
        if (seconds > 0)
            clock.advance(seconds);
        // Several passes, because a coroutine that resumes in one pass may post work for the next.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    platform::ManualClock clock;
    platform::CancelToken ending;
    FilesViewModel panes[4];
    PaneOwner owner;
    FilesWorkspaceModel workspace{{&panes[0], &panes[1], &panes[2], &panes[3]}, owner.activePane(), defaults};
    QSet<int> filled;
    QStringList reloads;
};

} // namespace

TEST_F(FilesWorkspaceTest, CyclingWrapsBothWaysAndDoesNothingWithOnePane)
{
    EXPECT_EQ(workspace.layout(), QStringLiteral("single"));
    // With one pane there is nowhere to go, and the false result tells the caller that nothing
    // moved.
    EXPECT_FALSE(workspace.cycleActivePane(1));
    EXPECT_EQ(owner.activeFilesPane, 0);
    workspace.setLayout(QStringLiteral("quad"));
    // One step back from 0 wraps to the last of the four panes, and the step forward below wraps
    // to 0 again.
    EXPECT_TRUE(workspace.cycleActivePane(-1));
    EXPECT_EQ(owner.activeFilesPane, 3);
    EXPECT_TRUE(workspace.cycleActivePane(1));
    EXPECT_EQ(owner.activeFilesPane, 0);
    // The step is added before wrapping: (9 + 1) mod 4 = 2. Pulling 9 back to 3 first would have
    // ended at 0.
    owner.activeFilesPane = 9;
    EXPECT_TRUE(workspace.cycleActivePane(1));
    EXPECT_EQ(owner.activeFilesPane, 2) << "an out-of-range start lands in range";
}

TEST_F(FilesWorkspaceTest, ALayoutWithFewerPanesResetsTheActivePaneAndEveryChangeClosesTheSidebars)
{
    workspace.setLayout(QStringLiteral("quad"));
    owner.activeFilesPane = 3;
    // Also four panes, so index 3 is still valid and the active pane stays.
    workspace.setLayout(QStringLiteral("columns4"));
    EXPECT_EQ(owner.activeFilesPane, 3);
    // Index 3 does not exist among two panes. The active pane goes back to the first, not to the
    // nearest valid one, which would be 1.
    workspace.setLayout(QStringLiteral("rows2"));
    EXPECT_EQ(owner.activeFilesPane, 0);
    EXPECT_EQ(defaults.string(kFilesPaneLayout.key()), QStringLiteral("rows2"));

    workspace.setLayout(QStringLiteral("rows3"));
    workspace.setDetailSidebar(2, true);
    EXPECT_TRUE(workspace.detailSidebar(2));
    EXPECT_FALSE(workspace.detailSidebar(1));
    // An index past the panes is dropped on writing and reads as closed.
    workspace.setDetailSidebar(7, true);
    EXPECT_FALSE(workspace.detailSidebar(7));
    // Three panes before and after: the change of layout itself closes the sidebars, not a change
    // in the number of panes.
    workspace.setLayout(QStringLiteral("columns3"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(workspace.detailSidebar(i)) << i;

    // One pane: the stored preference, kept across changes of layout.
    workspace.setLayout(QStringLiteral("single"));
    workspace.setDetailSidebar(0, true);
    EXPECT_TRUE(defaults.boolValue(kFilesDetailSidebar.key()));
    workspace.setLayout(QStringLiteral("quad"));
    // Unknown text falls back to one pane, where the sidebar is read from the stored preference
    // again. The visit to quad must not have overwritten it.
    workspace.setLayout(QStringLiteral("nonsense"));
    EXPECT_TRUE(workspace.isSingle());
    EXPECT_TRUE(workspace.detailSidebar(0));
}

TEST_F(FilesWorkspaceTest, EmptyPanesAfterTheFirstAreReloadedOneAfterTheOther)
{
    // Pane 0 has entries, which leaves panes 1 and 2 of the three to reload.
    filled = {0};
    workspace.setLayout(QStringLiteral("topOneBottomTwo"));
    settle();
    // The clock has not moved, so pane 1 is still waiting. Were the reloads run side by side,
    // "start 2" would be here as well.
    EXPECT_EQ(reloads, QStringList{QStringLiteral("start 1")});
    settle(1);
    // The second that passed ends pane 1, and pane 2 starts only then, so its own sleep needs the
    // next settle(1).
    EXPECT_EQ(reloads, (QStringList{"start 1", "end 1", "start 2"}));
    settle(1);
    EXPECT_EQ(reloads, (QStringList{"start 1", "end 1", "start 2", "end 2"}));

    // Panes that have entries are left alone; the same text stored again starts nothing.
    reloads.clear();
    // Pane 2 is still empty here, so it is the unchanged layout text that keeps a reload from
    // starting, not a lack of empty panes.
    filled = {0, 1};
    workspace.setLayout(QStringLiteral("topOneBottomTwo"));
    settle(1);
    EXPECT_TRUE(reloads.isEmpty());
    workspace.setLayout(QStringLiteral("columns3"));
    // The clock moves before events run, so "end 2" can be reached in this one call only if
    // setLayout has already brought pane 2's reload to its sleep.
    settle(1);
    EXPECT_EQ(reloads, (QStringList{"start 2", "end 2"}));
}

TEST_F(FilesWorkspaceTest, QuadShowsFourPanesTwoPointsApartAndOutlinesOnlyTheActiveOne)
{
    workspace.setLayout(QStringLiteral("quad"));
    ScreenHarness h;
    // The content item declares the properties that the view fills in for each pane. The button
    // names depend on it: with paneIndex left at -1 there would be no paneButton2 to find below.
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
FilesWorkspaceView {
    implicitWidth: 802
    implicitHeight: 602
    paneContent: Item {
        property QtObject workspace
        property int paneIndex: -1
        property QtObject paneModel
        property bool handlesGlobalCommands: false
        Text {
            anchors.centerIn: parent
            text: "Pane " + (parent.paneIndex + 1) + (parent.handlesGlobalCommands ? " (active)" : "")
            color: Colors.textPrimary
            FontScaled.size: 13
        }
        AbstractButton {
            objectName: "paneButton" + parent.paneIndex
            property int clicks: 0
            x: 10
            y: 10
            width: 60
            height: 30
            onClicked: clicks += 1
        }
    }
}
)qml",
                        {{QStringLiteral("model"), QVariant::fromValue(&workspace)}}),
              nullptr);
    h.settle();
    QQuickItem *pane3 = h.require(QStringLiteral("pane3"));
    // Half of 802 is 401, less 1 for half the gap, gives 400; the height goes the same way, 301 -
    // 1 = 300. Pane 3 starts at 402 and 302, past the gap.
    EXPECT_EQ(h.sceneRect(h.require(QStringLiteral("pane0"))), QRectF(0, 0, 400, 300));
    EXPECT_EQ(h.sceneRect(pane3), QRectF(402, 302, 400, 300));
    // x = 401 is the middle of the gap from 400 to 402, so this pixel shows what lies behind the
    // panes.
    EXPECT_EQ(h.pixel(h.root(), QPointF(401, 100)).name(), "#e7ecf1");
    EXPECT_TRUE(h.require(QStringLiteral("activeOutline0"))->isVisible());
    // The outline is drawn a little inside the pane: its colour is found 1.5 from the left edge,
    // but not yet at 0.2.
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("pane0")), QPointF(1.5, 150)).name(), "#2777f8");
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("pane0")), QPointF(0.2, 150)).name(), "#ffffff");
    // The middle of the pane, well away from its button, so no control takes this press.
    h.click(pane3, QPointF(200, 150));
    EXPECT_EQ(owner.activeFilesPane, 3);
    EXPECT_FALSE(h.require(QStringLiteral("activeOutline0"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("activeOutline3"))->isVisible());
    h.writePng(QStringLiteral("FilesWorkspace-quad-light"));

    // A press on a pane's own control makes the pane active and reaches the control.
    QQuickItem *button = h.require(QStringLiteral("paneButton2"));
    h.click(button);
    EXPECT_EQ(owner.activeFilesPane, 2);
    EXPECT_EQ(button->property("clicks").toInt(), 1);

    workspace.setLayout(QStringLiteral("bogus"));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("pane1")), nullptr);
    // The remaining pane is the active one, yet it has no outline: there is no other pane to tell
    // it from.
    EXPECT_FALSE(h.require(QStringLiteral("activeOutline0"))->isVisible());
}

TEST_F(FilesWorkspaceTest, TheLayoutButtonWritesTheChosenLayout)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
Rectangle {
    required property FilesWorkspaceModel model
    implicitWidth: 280
    implicitHeight: 200
    color: Colors.windowBackground
    FilesPaneLayoutButton { objectName: "layoutButton"; x: 8; y: 8; workspace: parent.model }
}
)qml",
                        {{QStringLiteral("model"), QVariant::fromValue(&workspace)}}),
              nullptr);
    h.click(h.require(QStringLiteral("layoutButton")));
    h.writePng(QStringLiteral("FilesPaneLayoutButton-light"));
    h.click(h.require(QStringLiteral("layoutChoice_rows4")));
    EXPECT_EQ(defaults.string(kFilesPaneLayout.key()), QStringLiteral("rows4"));
    // Making a choice also closes the popover, so it has to be opened again below.
    EXPECT_FALSE(h.require(QStringLiteral("layoutButton"))->property("show").toBool());

    // At the window's right edge, the popover stays inside the window: every choice reachable.
    h.require(QStringLiteral("layoutButton"))->setX(240);
    h.click(h.require(QStringLiteral("layoutButton")));
    // Scene coordinates start at the window's top left corner, so this rectangle can be compared
    // with sceneRect() directly.
    const QRectF window(QPointF(0, 0), QSizeF(h.window()->size()));
    for (FilesPaneLayout layout : allFilesPaneLayouts()) {
        const QString raw = toRaw(layout);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_TRUE(window.contains(h.sceneRect(h.require(QStringLiteral("layoutChoice_") + raw))));
    }
    h.click(h.require(QStringLiteral("layoutChoice_single")));
    EXPECT_EQ(defaults.string(kFilesPaneLayout.key()), QStringLiteral("single"));
}


// Choosing a layout makes the panes anew, the layout button that was pressed with them: the keys
// go to the active pane's layout button (marked when the keyboard opened the popover), not
// nowhere. Screen readers hear the layout in use as the checked choice.
TEST_F(FilesWorkspaceTest, AChosenLayoutGivesTheKeysToTheActivePanesLayoutButton)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
FilesWorkspaceView {
    implicitWidth: 640
    implicitHeight: 400
    paneContent: Item {
        property FilesWorkspaceModel workspace
        property int paneIndex: -1
        property QtObject paneModel
        property bool handlesGlobalCommands: false
        FilesPaneLayoutButton {
            x: 8
            y: 8
            workspace: parent.workspace
        }
    }
}
)qml",
                        {{QStringLiteral("model"), QVariant::fromValue(&workspace)}}),
              nullptr);
    h.settle();
    QQuickWindow *window = h.window();
    // Finds a pane's button by walking up from each visible candidate to the pane's item, since
    // the buttons share one name. It is called anew after each change of layout, because the panes
    // and their buttons are made again and an older pointer would dangle.
    const auto layoutButtonOf = [&](int pane) {
        QQuickItem *holder = h.require(QStringLiteral("pane%1").arg(pane));
        return ScreenHarness::findItem(window, [&](QQuickItem *item) {
            if (item->objectName() != QStringLiteral("paneLayoutButton") || !item->isVisible())
                return false;
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (up == holder)
                    return true;
            }
            return false;
        });
    };
    // A choice of the popover open now (every pane's button has a popover of its own).
    const auto shownChoice = [&](const char *raw) {
        QQuickItem *choice = ScreenHarness::findItem(window, [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("layoutChoice_") + QLatin1String(raw) && item->isVisible();
        });
        // Reports the missing choice but does not stop the test, so the result can be null.
        if (!choice)
            ADD_FAILURE() << "no shown choice " << raw;
        return choice;
    };
    // Reads the checked state from the accessibility interface, which is what a screen reader
    // gets, and not from a QML property.
    const auto toldChecked = [&](const char *raw) {
        QQuickItem *choice = shownChoice(raw);
        return choice && QAccessible::queryAccessibleInterface(choice)->state().checked != 0;
    };

    ASSERT_NE(layoutButtonOf(0), nullptr);
    // The focus reason matters: a Qt Quick control shows visualFocus for focus gained by Tab, not
    // for focus gained by a mouse press.
    layoutButtonOf(0)->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Space);
    h.settle();
    // Opened by a key, the popover puts the focus on the layout in use.
    EXPECT_EQ(window->activeFocusItem(), shownChoice("single"));
    EXPECT_TRUE(toldChecked("single"));
    EXPECT_FALSE(toldChecked("columns2"));
    ASSERT_NE(shownChoice("columns2"), nullptr);
    shownChoice("columns2")->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    // The second pane appears some time after the choice, so wait for it before looking up buttons
    // or focus.
    ASSERT_TRUE(h.settleUntil([&] { return h.item(QStringLiteral("pane1")) != nullptr; }));
    h.settle();
    EXPECT_EQ(workspace.layout(), QStringLiteral("columns2"));
    QQuickItem *keys = window->activeFocusItem();
    EXPECT_EQ(keys, layoutButtonOf(0));
    EXPECT_TRUE(keys && keys->property("visualFocus").toBool()) << "chosen by the keys: the button shows its mark";

    // From the second pane, by clicks, back to one pane: the first pane's button has the keys,
    // without the mark.
    ASSERT_NE(layoutButtonOf(1), nullptr);
    h.click(layoutButtonOf(1));
    h.settle();
    EXPECT_TRUE(toldChecked("columns2"));
    EXPECT_FALSE(toldChecked("single"));
    h.click(shownChoice("single"));
    ASSERT_TRUE(h.settleUntil([&] { return h.item(QStringLiteral("pane1")) == nullptr; }));
    h.settle();
    EXPECT_EQ(workspace.layout(), QStringLiteral("single"));
    keys = window->activeFocusItem();
    EXPECT_EQ(keys, layoutButtonOf(0));
    EXPECT_FALSE(keys && keys->property("visualFocus").toBool());

    // Space there opens the popover from the keyboard: the keys come back marked.
    h.key(Qt::Key_Space);
    h.settle();
    ASSERT_NE(shownChoice("rows2"), nullptr);
    shownChoice("rows2")->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    ASSERT_TRUE(h.settleUntil([&] { return h.item(QStringLiteral("pane1")) != nullptr; }));
    h.settle();
    keys = window->activeFocusItem();
    EXPECT_EQ(keys, layoutButtonOf(0));
    EXPECT_TRUE(keys && keys->property("visualFocus").toBool());
    // Set on the model directly, without the popover, to get back to one pane for the last check.
    workspace.setLayout(QStringLiteral("single"));
    h.settle();

    // A click on the layout in use keeps it the checked one.
    h.click(layoutButtonOf(0));
    h.settle();
    h.click(shownChoice("single"));
    h.settle();
    // shownChoice() finds visible items only, so the popover must be open again before the state
    // can be read.
    h.click(layoutButtonOf(0));
    h.settle();
    EXPECT_TRUE(toldChecked("single"));
}
