// What a scroll area clips is off the accessibility bus: a form's fields below the area's end are
// not told as showing, come back as they scroll into sight, and the field the keys reach is told
// at once. An item its view leaves off the bus stays off.
#include "tests/app/harness/ScreenHarness.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

const QByteArray kForm = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import Quorvel
    Rectangle {
        width: 300; height: 400
        Rectangle {
            width: 300; height: 200; clip: true
            ScrollClipAccessibility { flickable: scroller }
            Flickable {
                id: scroller
                objectName: "scroller"
                anchors.fill: parent
                contentHeight: 600
                Text { objectName: "top"; y: 10; text: "上面"; Accessible.role: Accessible.StaticText; Accessible.name: text }
                Text { objectName: "edge"; y: 190; height: 20; text: "边上"; Accessible.role: Accessible.StaticText; Accessible.name: text }
                TextField { objectName: "low"; y: 400; width: 200; Accessible.name: "下面" }
                Text { objectName: "quiet"; y: 450; text: "无声"; Accessible.ignored: true }
            }
        }
        // Below the area, outside it: not the area's to hide.
        Text { objectName: "footer"; y: 300; text: "底部"; Accessible.role: Accessible.StaticText; Accessible.name: text }
    })";

} // namespace

TEST(ScrollClipAccessibilityTest, ClippedItemsLeaveTheBusAndComeBackInSightOrWithTheKeys)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kForm), nullptr);
    h.settle();
    const auto told = [&] { return h.accessibleTree().told; };
    EXPECT_EQ(h.clippedShowingFaults(), QStringList());
    EXPECT_TRUE(told().contains(QStringLiteral("上面"))) << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("边上"))) << "partly in sight";
    EXPECT_TRUE(told().contains(QStringLiteral("底部")));
    EXPECT_FALSE(told().contains(QStringLiteral("下面")));

    QQuickItem *scroller = h.require(QStringLiteral("scroller"));
    scroller->setProperty("contentY", 300);
    h.settle();
    EXPECT_EQ(h.clippedShowingFaults(), QStringList());
    EXPECT_TRUE(told().contains(QStringLiteral("下面")));
    EXPECT_FALSE(told().contains(QStringLiteral("上面")));
    EXPECT_FALSE(told().contains(QStringLiteral("无声"))) << "left off by its view, and so it stays";

    scroller->setProperty("contentY", 0);
    h.settle();
    EXPECT_FALSE(told().contains(QStringLiteral("下面")));
    // The keys reach the field out of sight: it is on the bus while it has them.
    h.require(QStringLiteral("low"))->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(told().contains(QStringLiteral("下面")));
    h.settle();
    EXPECT_TRUE(told().contains(QStringLiteral("下面")));
    h.require(QStringLiteral("low"))->setFocus(false);
    h.settle();
    EXPECT_FALSE(told().contains(QStringLiteral("下面")));
}

} // namespace quorvel::test
