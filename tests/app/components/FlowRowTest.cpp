// FlowRow over fixed-size children: rows that wrap where the width runs out, a child wider
// than the width given the width, the rows' heights, and one row without a width.
#include "tests/app/harness/ScreenHarness.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// The first FlowRow has five children and two wraps. a and b share row one, c opens row two
// because 106 + 6 + 50 exceeds the width, and d, 400 wide, takes row three. The invisible child is
// there to show that it takes no place: its height of 99 would show in the total.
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
    // Reads the geometry the layout gave, in the FlowRow's own coordinates. It takes the real
    // size, not the implicit one, since only the real size shows d being narrowed from 400 to 106.
    auto at = [&](const char *name) {
        QQuickItem *item = h.require(QString::fromLatin1(name));
        return QRectF(item->position(), item->size());
    };
    // 50 + 6 + 50 = 106 fits exactly; one more point would not.
    EXPECT_EQ(at("a"), QRectF(0, 0, 50, 20));
    EXPECT_EQ(at("b"), QRectF(56, 0, 50, 30));
    // Row one is as tall as b, so c starts at 30 + 4 = 34.
    EXPECT_EQ(at("c"), QRectF(0, 34, 50, 10)) << "the next row starts below the tallest of the first";
    EXPECT_EQ(at("d"), QRectF(0, 48, 106, 10)) << "too wide: offered the width, on a row of its own";
    QQuickItem *flow = h.require(QStringLiteral("flow"));
    // d starts at 34 + 10 + 4 = 48 and is 10 high, so the content ends at 58, with no row spacing
    // after the last row.
    EXPECT_EQ(flow->implicitHeight(), 58);
    EXPECT_EQ(flow->implicitWidth(), 106);

    // One point less than 50 + 6 + 50. Row one then holds only a, so b moves to 20 + 4 = 24. The
    // geometry is read after settle(), once the new width has been laid out.
    flow->setWidth(105);
    h.settle();
    EXPECT_EQ(at("b"), QRectF(0, 24, 50, 30)) << "105 leaves no room for the second";

    QQuickItem *unbounded = h.require(QStringLiteral("unbounded"));
    EXPECT_EQ(at("last"), QRectF(56, 0, 400, 10)) << "without a width everything stands in one row";
    // 50 + 6 + 400 + 6 = 462.
    EXPECT_EQ(unbounded->implicitWidth(), 462) << "one spacing after each child, the last one's too";
    EXPECT_EQ(unbounded->implicitHeight(), 20);
}

// The measured sizes of the layout's rule: widths 10, 20, 30 spaced 8 in one row; two rows of
// heights 20 and 30, then 10, 4 apart; a width of 0, where every child after the first starts
// a row of its own and the width stays 0.
TEST(FlowRow, MeasuresItsRows)
{
    struct Case {
        // label names the case in failure messages; widthLine is QML text pasted in as it stands,
        // so it carries its own semicolon, and an empty one leaves the width unset.
        const char *label;
        const char *widthLine;
        qreal spacing;
        qreal rowSpacing;
        QList<QSizeF> children;
        QSizeF size;
        QList<QPointF> positions;
    };
    // Traced for "two rows": 20 + 4 + 30 = 54 fits in 60, but 54 + 4 + 20 = 78 does not, so the
    // third child starts at 30 + 4 = 34 and the height is 34 + 10 = 44.
    const QList<Case> cases{
        {"no width", "", 8, 0, {{10, 5}, {20, 7}, {30, 6}}, {84, 7}, {{0, 0}, {18, 0}, {46, 0}}},
        {"two rows", "width: 60;", 4, 4, {{20, 20}, {30, 30}, {20, 10}}, {60, 44}, {{0, 0}, {24, 0}, {0, 34}}},
        {"width 0", "width: 0;", 6, 2, {{10, 5}, {10, 5}}, {0, 12}, {{0, 0}, {0, 7}}},
        {"no children", "width: 50;", 6, 2, {}, {50, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QString children;
        for (int i = 0; i < c.children.size(); ++i)
            children += QStringLiteral("Rectangle { objectName: \"c%1\"; implicitWidth: %2; implicitHeight: %3 }\n")
                            .arg(i)
                            .arg(c.children[i].width())
                            .arg(c.children[i].height());
        ScreenHarness h;
        h.loadQml(QStringLiteral("import QtQuick\nimport Quorvel\nItem { implicitWidth: 200; implicitHeight: 200\n"
                                 "FlowRow { objectName: \"flow\"; %1 spacing: %2; rowSpacing: %3\n%4 } }")
                      .arg(QString::fromLatin1(c.widthLine))
                      .arg(c.spacing)
                      .arg(c.rowSpacing)
                      .arg(children)
                      .toUtf8());
        QQuickItem *flow = h.require(QStringLiteral("flow"));
        // Skips the rest of this case rather than use a null item; the later cases still run.
        if (!flow)
            continue;
        EXPECT_EQ(QSizeF(flow->implicitWidth(), flow->implicitHeight()), c.size);
        for (int i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(h.require(QStringLiteral("c%1").arg(i))->position(), c.positions[i]) << "child " << i;
    }
}

} // namespace
} // namespace quorvel::test
