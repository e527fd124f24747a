/*
 * Tests an item that reports left presses on itself and outside itself while leaving them to the
 * controls they were meant for. The fixture loads a field with a catcher, a panel whose bounds are
 * reported into a box the catcher ignores, and a button, then counts both signals with spies. A
 * separate test lays a catcher under a popup. Counts add up over a test, so each expectation
 * builds on the presses before it.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/files/controls/MouseDownCatcher.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

// The spies are declared after the harness, so they are destroyed before the scene that holds the
// catcher they listen to.
class MouseDownCatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The field covers x 10 to 210 and y 10 to 40, the panel x 10 to 310 and y 30 to 180. They
        // overlap from y 30 to 40, which gives the tests a point that is in both. A fatal failure
        // here keeps the test body from running.
        ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
Rectangle {
    implicitWidth: 400
    implicitHeight: 300
    color: Colors.windowBackground
    property int buttonClicks: 0
    WeakViewBox { id: box; objectName: "box" }
    TextField { objectName: "field"; x: 10; y: 10; width: 200; height: 30
        MouseDownCatcher { objectName: "catcher"; anchors.fill: parent; ignoreBox: box }
    }
    Rectangle { objectName: "panel"; x: 10; y: 30; width: 300; height: 150; color: Colors.surface
        ViewBoundsReporter { objectName: "reporter"; anchors.fill: parent; box: box }
    }
    Button { objectName: "button"; x: 10; y: 220; text: "OK"; onClicked: parent.buttonClicks++ }
}
)qml"),
                  nullptr);
        catcher = qobject_cast<MouseDownCatcher *>(h.require(QStringLiteral("catcher")));
        ASSERT_NE(catcher, nullptr);
        // A QSignalSpy needs its sender when it is made, and the catcher exists only after
        // loading, hence the pointers.
        inside = std::make_unique<QSignalSpy>(catcher, &MouseDownCatcher::mouseDown);
        outside = std::make_unique<QSignalSpy>(catcher, &MouseDownCatcher::mouseDownOutside);
    }
    // Sends a full click, press and release, at a point in scene coordinates, then lets the scene
    // settle before the counts are read.
    void press(QPointF scene, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(h.window(), button, Qt::NoModifier, scene.toPoint());
        h.settle();
    }

    ScreenHarness h;
    MouseDownCatcher *catcher = nullptr;
    std::unique_ptr<QSignalSpy> inside;
    std::unique_ptr<QSignalSpy> outside;
};

} // namespace

TEST_F(MouseDownCatcherTest, PressesOnTheCatcherWinOverTheIgnoredRegionAndArriveUnconsumed)
{
    EXPECT_TRUE(catcher->monitoring());
    // On the field, where the panel overlaps it too: inside; the field still gets the caret.
    press({100, 35});
    EXPECT_EQ(inside->count(), 1);
    EXPECT_EQ(outside->count(), 0);
    EXPECT_TRUE(h.require(QStringLiteral("field"))->hasActiveFocus());
    // In the panel only: neither.
    press({100, 150});
    // The sum is still 1 from the press before, so this one raised neither signal.
    EXPECT_EQ(inside->count() + outside->count(), 1);
    // Elsewhere: outside, and the button still takes its click.
    press(h.sceneRect(h.require(QStringLiteral("button"))).center());
    EXPECT_EQ(outside->count(), 1);
    EXPECT_EQ(h.root()->property("buttonClicks").toInt(), 1);
    // Right-button presses count for nothing.
    press({350, 280}, Qt::RightButton);
    // The same point that counted as inside for the left button, so only the button differs.
    press({100, 35}, Qt::RightButton);
    EXPECT_EQ(inside->count(), 1);
    EXPECT_EQ(outside->count(), 1);
}

TEST_F(MouseDownCatcherTest, AnEmptyBoxIgnoresNothingAndACatcherOutOfItsWindowHearsNothing)
{
    // Without its reporter the box is empty, and the point that was ignored in the test above now
    // counts as outside.
    delete h.require(QStringLiteral("reporter"));
    h.settle();
    press({100, 150});
    EXPECT_EQ(outside->count(), 1);

    QQuickItem *parent = catcher->parentItem();
    // This changes the visual parent only. The QObject parent stays, so the catcher lives on and
    // can be put back.
    catcher->setParentItem(nullptr);
    EXPECT_FALSE(catcher->monitoring());
    press({100, 150});
    EXPECT_EQ(outside->count(), 1);
    catcher->setParentItem(parent);
    EXPECT_TRUE(catcher->monitoring());
    press({350, 280});
    // Up from 1 to 2. A filter left over from before the catcher was taken out would have made it
    // 3.
    EXPECT_EQ(outside->count(), 2) << "one filter again, not two";
}

// A pane's catcher under a popover: choosing in the popover must not make the pane beneath active.
TEST(MouseDownCatcherPopupTest, APressOnAPopupAboveTheCatcherIsThePopups)
{
    ScreenHarness h;
    // The catcher fills the whole window, so position alone cannot tell a press on the popup from
    // one beside it. NoAutoClose keeps the popup open when the test presses beside it; by default
    // that press would close it and the later clicks would find nothing.
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
Rectangle {
    id: root
    implicitWidth: 400
    implicitHeight: 300
    color: Colors.windowBackground
    property int choices: 0
    // Made before the popup, as a pane's catcher is made before any menu opens over it.
    MouseDownCatcher { objectName: "catcher"; anchors.fill: parent }
    Popup {
        objectName: "popover"; x: 50; y: 50; width: 200; height: 120; visible: true
        closePolicy: Popup.NoAutoClose
        contentItem: Item {
            Button { objectName: "choice"; text: "A"; onClicked: root.choices++ }
            MouseDownCatcher { objectName: "inner"; x: 100; width: 80; height: 80 }
        }
    }
}
)qml"),
              nullptr);
    auto *catcher = qobject_cast<MouseDownCatcher *>(h.require(QStringLiteral("catcher")));
    auto *inner = qobject_cast<MouseDownCatcher *>(h.require(QStringLiteral("inner")));
    ASSERT_TRUE(catcher && inner);
    QSignalSpy under(catcher, &MouseDownCatcher::mouseDown);
    QSignalSpy inPopup(inner, &MouseDownCatcher::mouseDown);
    h.settle();
    // The popup covers x 50 to 250 and y 50 to 170, so this point is clear of it.
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
    h.settle();
    EXPECT_EQ(under.count(), 1) << "beside the popup the catcher hears the press";
    h.click(h.require(QStringLiteral("choice")));
    EXPECT_EQ(h.root()->property("choices").toInt(), 1) << "the popup's control takes its click";
    EXPECT_EQ(under.count(), 1) << "the press was the popup's";
    h.click(inner);
    EXPECT_EQ(inPopup.count(), 1) << "a catcher inside the popup hears presses on it";
    EXPECT_EQ(under.count(), 1);
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
    h.settle();
    EXPECT_EQ(under.count(), 2) << "and again after presses on the popup";
}
