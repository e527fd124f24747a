// FlowRow over fixed-size children: rows that wrap where the width runs out, a child wider
// than the width given the width, the rows' heights, and one row without a width.
#include "tests/app/harness/ScreenHarness.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(FlowRow, WrapsAtTheWidthAndNarrowsWhatIsWiderThanIt)
{
    ScreenHarness h;
    h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            implicitWidth: 300
            implicitHeight: 300
            FlowRow {
                objectName: "flow"
                width: 106
                spacing: 6
                rowSpacing: 4
                Rectangle { objectName: "a"; implicitWidth: 50; implicitHeight: 20 }
                Rectangle { objectName: "b"; implicitWidth: 50; implicitHeight: 30 }
                Rectangle { objectName: "c"; implicitWidth: 50; implicitHeight: 10 }
                Rectangle { objectName: "d"; implicitWidth: 400; implicitHeight: 10 }
                Rectangle { objectName: "hidden"; visible: false; implicitWidth: 10; implicitHeight: 99 }
            }
            FlowRow {
                objectName: "unbounded"
                spacing: 6
                Rectangle { implicitWidth: 50; implicitHeight: 20 }
                Rectangle { objectName: "last"; implicitWidth: 400; implicitHeight: 10 }
            }
        })");
    auto at = [&](const char *name) {
        QQuickItem *item = h.require(QString::fromLatin1(name));
        return QRectF(item->position(), item->size());
    };
    // 50 + 6 + 50 = 106 fits exactly; one more point would not.
    EXPECT_EQ(at("a"), QRectF(0, 0, 50, 20));
    EXPECT_EQ(at("b"), QRectF(56, 0, 50, 30));
    EXPECT_EQ(at("c"), QRectF(0, 34, 50, 10)) << "the next row starts below the tallest of the first";
    EXPECT_EQ(at("d"), QRectF(0, 48, 106, 10)) << "too wide: offered the width, on a row of its own";
    QQuickItem *flow = h.require(QStringLiteral("flow"));
    EXPECT_EQ(flow->implicitHeight(), 58);
    EXPECT_EQ(flow->implicitWidth(), 106);

    flow->setWidth(105);
    h.settle();
    EXPECT_EQ(at("b"), QRectF(0, 24, 50, 30)) << "105 leaves no room for the second";

    QQuickItem *unbounded = h.require(QStringLiteral("unbounded"));
    EXPECT_EQ(at("last"), QRectF(56, 0, 400, 10)) << "without a width everything stands in one row";
    EXPECT_EQ(unbounded->implicitWidth(), 456);
    EXPECT_EQ(unbounded->implicitHeight(), 20);
}

} // namespace
} // namespace quorvel::test
