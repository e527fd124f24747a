// The growing text editor offscreen in a frame that takes the height it asks for, as the edit
// sheets frame their descriptions: the least height when empty, growing with typed lines, the
// most height with the text scrolling inside, and back; then the half-point band of its height.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/AutoGrowHeight.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(AutoGrowTextEditor, GrowsWithItsTextBetweenItsBoundsAndScrollsBeyond)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            property string text: ""
            implicitWidth: 400
            implicitHeight: 480
            AutoGrowTextEditor {
                objectName: "editor"
                width: 400
                height: wantedHeight
                minHeight: 107
                maxHeight: 392
                fontSize: 14
                accessibleName: "简介"
                text: host.text
                onEdited: (text) => host.text = text
            }
        })"),
              nullptr);
    QQuickItem *editor = h.require(QStringLiteral("editor"));
    QObject *scroller = h.object(QStringLiteral("autoGrowScroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(editor->height(), 107) << "empty: the least height";
    EXPECT_EQ(h.accessibleName(editor->property("textArea").value<QQuickItem *>()), QStringLiteral("简介"));

    // Typed lines reach the owner of the text and grow the frame.
    h.click(editor);
    h.type(QStringLiteral("一"));
    for (int n = 0; n < 6; ++n) {
        h.key(Qt::Key_Return);
        h.type(QStringLiteral("行"));
    }
    h.settle();
    EXPECT_EQ(h.root()->property("text").toString(), QStringLiteral("一\n行\n行\n行\n行\n行\n行"));
    const double grown = editor->height();
    EXPECT_GT(grown, 107);
    EXPECT_LT(grown, 392);

    // Text set from outside replaces what is shown; past the most height it scrolls inside.
    h.root()->setProperty("text", QString(40, u'\n'));
    h.settle();
    EXPECT_EQ(editor->height(), 392);
    EXPECT_GT(editor->property("contentHeight").toDouble(), 392);
    EXPECT_LT(scroller->property("size").toDouble(), 1);
    EXPECT_EQ(scroller->property("policy").toInt(), int(Qt::ScrollBarAsNeeded)) << "the scroller shows while scrolling";
    h.root()->setProperty("text", QString());
    h.settle();
    EXPECT_EQ(editor->height(), 107) << "shrinks back to the least height";
    EXPECT_EQ(scroller->property("policy").toInt(), int(Qt::ScrollBarAlwaysOff));
}

TEST(AutoGrowHeight, WritesOnlyChangesOfMoreThanHalfAPoint)
{
    struct Case {
        double change;
        bool written;
    };
    for (const Case c : {Case{0.4, false}, Case{0.5, false}, Case{0.6, true}, Case{-0.4, false}, Case{-0.6, true}}) {
        AutoGrowHeight grow;
        grow.setUsedHeight(200);
        ASSERT_EQ(grow.height(), 216);
        int writes = 0;
        QObject::connect(&grow, &AutoGrowHeight::heightChanged, [&] { ++writes; });
        grow.setUsedHeight(200 + c.change);
        EXPECT_EQ(writes, c.written ? 1 : 0) << c.change;
        EXPECT_DOUBLE_EQ(grow.height(), c.written ? 216 + c.change : 216) << c.change;
    }
}

} // namespace
} // namespace quorvel::test
