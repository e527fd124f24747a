// The wrapping chip layout: where children of given sizes go (a row filled exactly, wrapping,
// tall neighbours, a child wider than the row, no width), and the item placing its children in a
// view as their sizes and visibility change.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/controls/FlowLayout.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Arrangement = FlowLayout::Arrangement;

TEST(FlowLayoutTest, PlacesChildrenInRowsThatWrapAtTheWidth)
{
    // Each expected value holds the children's positions, then the size of the whole; the spacing
    // is 6 both ways. Two children of 50 need 50 + 6 + 50 = 106, so at 105 the second moves to y =
    // 20 + 6 = 26 and the total height is 46. With a width given, the result keeps it even when a
    // child of 300 sticks out of 200.
    const struct {
        const char *what;
        QList<QSizeF> sizes;
        // No value means no limit: the children stay in one row, and the spacing after the last
        // one counts too, so 50 + 70 + 10 + 3 * 6 = 148.
        std::optional<qreal> width;
        Arrangement expected;
    } cases[] = {
        {"nothing", {}, 200, {{}, {200, 0}}},
        {"nothing, no width", {}, std::nullopt, {{}, {0, 0}}},
        {"two fill 106 exactly", {{50, 20}, {50, 20}}, 106, {{{0, 0}, {56, 0}}, {106, 20}}},
        {"and wrap at 105", {{50, 20}, {50, 20}}, 105, {{{0, 0}, {0, 26}}, {105, 46}}},
        {"the tallest sets the row", {{30, 20}, {30, 30}, {30, 20}, {30, 10}}, 110,
         {{{0, 0}, {36, 0}, {72, 0}, {0, 36}}, {110, 46}}},
        {"a wide child overflows its own row", {{300, 20}, {40, 20}}, 200, {{{0, 0}, {0, 26}}, {200, 46}}},
        {"no width: one row, one spacing per child", {{50, 20}, {70, 24}, {10, 5}}, std::nullopt,
         {{{0, 0}, {56, 0}, {132, 0}}, {148, 24}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlowLayout::arrange(c.sizes, c.width, 6), c.expected) << c.what;
}

TEST(FlowLayoutTest, TheItemFollowsItsChildrenAndSkipsHiddenOnes)
{
    ScreenHarness h;
    h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            width: 300
            height: 200
            FlowLayout {
                objectName: "flow"
                width: 106
                Rectangle { objectName: "a"; implicitWidth: 50; implicitHeight: 20 }
                Repeater {
                    model: 2
                    Rectangle { required property int index; objectName: "r" + index; implicitWidth: 50; implicitHeight: 20 }
                }
            }
            FlowLayout {
                objectName: "free"
                y: 100
                spacing: 4
                Rectangle { implicitWidth: 30; implicitHeight: 10 }
                Rectangle { implicitWidth: 20; implicitHeight: 12 }
            }
        })");
    QQuickItem *flow = h.require(QStringLiteral("flow"));
    // The Repeater is itself a child item but leaves no gap: the first rectangle it makes starts
    // at 50 + 6.
    EXPECT_EQ(h.require(QStringLiteral("r0"))->position(), QPointF(56, 0));
    EXPECT_EQ(h.require(QStringLiteral("r1"))->position(), QPointF(0, 26));
    EXPECT_EQ(flow->implicitHeight(), 46);

    h.require(QStringLiteral("r0"))->setVisible(false);
    // Positions are read after settling, so that the layout has followed the change.
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("r1"))->position(), QPointF(56, 0)) << "a hidden child takes no place";
    EXPECT_EQ(flow->implicitHeight(), 20);
    h.require(QStringLiteral("a"))->setImplicitWidth(120);
    h.settle();
    // A width of 120 already exceeds the row of 106, so the next visible child wraps to 20 + 6.
    EXPECT_EQ(h.require(QStringLiteral("r1"))->position(), QPointF(0, 26));
    EXPECT_EQ(h.require(QStringLiteral("a"))->width(), 120) << "a child gets its own size, past the edge";

    QQuickItem *free = h.require(QStringLiteral("free"));
    EXPECT_EQ(free->width(), 30 + 4 + 20 + 4) << "without a width, as wide as its one row";
    // The one row is as high as its tallest child, 12 against 10.
    EXPECT_EQ(free->height(), 12);
}

} // namespace
} // namespace quorvel::test
