/*
 * Tests the search history from its wrapping arithmetic to the panel on screen. The flow's place
 * function is checked with plain sizes. The fixture then records keywords in a pane's history,
 * shows them through the panel model, and follows clicks on the tags back into that same history.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/toolbar/HistoryFlow.h"
#include "Quorvel/features/files/toolbar/SearchHistoryPanelModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

TEST(HistoryFlow, WrapsWhenTheNextChildPassesTheEdgeAndAWideFirstChildStaysInItsRow)
{
    // Two that fit with the gap, a third that does not.
    auto p = HistoryFlow::place({{100, 20}, {100, 24}, {80, 20}}, 272, 8, 8);
    // The first two take 100 + 8 + 100 = 208. The third would end at 208 + 8 + 80 = 296, past 272,
    // so it wraps to y = 24 + 8 = 32, below the taller child of the first row. The total height is
    // 32 + 20 = 52.
    EXPECT_EQ(p.origins, (QList<QPointF>{{0, 0}, {108, 0}, {0, 32}}));
    EXPECT_EQ(p.size, QSizeF(272, 52));
    // Exactly filling the row still fits.
    p = HistoryFlow::place({{132, 20}, {132, 20}}, 272, 8, 8);
    // 132 + 8 + 132 is exactly 272: a child wraps when it passes the edge, not when it touches it.
    EXPECT_EQ(p.origins.last(), QPointF(140, 0));
    // Wider than the row: alone in its row at the row's width; first, it does not wrap.
    p = HistoryFlow::place({{400, 20}, {50, 20}, {400, 20}}, 272, 8, 8);
    // Each row is 20 high with a gap of 8, so the rows start at 0, 28 and 56. Wrapping the first
    // child would put an empty row above it.
    EXPECT_EQ(p.origins, (QList<QPointF>{{0, 0}, {0, 28}, {0, 56}}));
    EXPECT_EQ(p.widths, (QList<double>{272, 50, 272}));
    // No children: the full width, no height.
    EXPECT_EQ(HistoryFlow::place({}, 272, 8, 8).size, QSizeF(272, 0));
}

namespace {

// The panel model points at the pane and the scene uses the panel model, so they are declared in
// that order and destroyed in reverse.
class SearchHistoryPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "report" goes in third of six, so neither order of recording puts it first. A later test
        // relies on that to see that picking it moved it.
        for (const char *keyword : {"合同", "2024 年度旅行视频合集（高清）", "report", "照片", "季度报表 Q3", "mp4"})
            pane.search()->history()->record(QString::fromUtf8(keyword));
        ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
Item {
    required property SearchHistoryPanelModel model
    implicitWidth: 340
    implicitHeight: card.height + 40
    Rectangle { anchors.fill: parent; color: Colors.windowBackground }
    Rectangle {
        id: card
        x: 20; y: 20
        width: 300
        height: panel.implicitHeight
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
        SearchHistoryPanel { id: panel; objectName: "panel"; model: card.parent.model }
    }
}
)qml",
                            {{QStringLiteral("model"), QVariant::fromValue(&panel)}}),
                  nullptr);
    }
    QQuickItem *tag(const QString &keyword) { return h.require(QStringLiteral("historyTag_") + keyword); }

    FilesViewModel pane;
    SearchHistoryPanelModel panel{&pane};
    ScreenHarness h;
};

} // namespace

TEST_F(SearchHistoryPanelTest, TagsWrapInTheCardAndShowTheRemoveButtonOnlyWhileHovered)
{
    QQuickItem *flow = h.require(QStringLiteral("historyFlow"));
    // The card is 300 wide, and the panel keeps 28 of that for its margins.
    EXPECT_EQ(flow->width(), 272);
    // Taller than a single tag means that the tags take more than one row.
    EXPECT_GT(flow->height(), tag(QStringLiteral("mp4"))->height());
    const QString longKeyword = QStringLiteral("2024 年度旅行视频合集（高清）");
    QQuickItem *longTag = tag(longKeyword);
    EXPECT_EQ(h.accessibleName(longTag), longKeyword);
    // The remove button exists even while hidden, so it can be looked up before the hover.
    EXPECT_EQ(longTag->findChild<QQuickItem *>(QStringLiteral("historyTagRemove"))->isVisible(), false);
    h.hover(longTag);
    EXPECT_TRUE(longTag->findChild<QQuickItem *>(QStringLiteral("historyTagRemove"))->isVisible());
    // The pictures are written while the pointer is on the tag, so that they show the remove
    // button.
    h.writeVariants(QStringLiteral("SearchHistoryPanel"));
    h.unhover();
    EXPECT_FALSE(longTag->findChild<QQuickItem *>(QStringLiteral("historyTagRemove"))->isVisible());
}

TEST_F(SearchHistoryPanelTest, PickingSearchesAgainThenReportsRemovingAndClearingChangeTheHistory)
{
    QSignalSpy picked(&panel, &SearchHistoryPanelModel::picked);
    QStringList seenText;
    // Notes the search text at the moment the signal arrives. A check after the click could not
    // show that the text was set before picked was sent.
    QObject::connect(&panel, &SearchHistoryPanelModel::picked, [&] { seenText << pane.search()->searchText(); });
    h.click(tag(QStringLiteral("report")));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(seenText, QStringList{QStringLiteral("report")});
    // The search was submitted: the pane put the keyword first.
    EXPECT_EQ(pane.search()->history()->keywords().first(), QStringLiteral("report"));

    QQuickItem *photos = tag(QStringLiteral("照片"));
    // The remove button has to be shown by hovering before it can be clicked.
    h.hover(photos);
    h.click(photos->findChild<QQuickItem *>(QStringLiteral("historyTagRemove")));
    h.settle();
    EXPECT_FALSE(pane.search()->history()->keywords().contains(QStringLiteral("照片")));
    EXPECT_EQ(h.item(QStringLiteral("historyTag_照片")), nullptr);
    EXPECT_EQ(picked.count(), 1) << "removing keeps the panel open";

    h.click(h.require(QStringLiteral("clearHistoryButton")));
    h.settle();
    EXPECT_TRUE(pane.search()->history()->keywords().isEmpty());
    // With no tags left the flow takes no height, as place() gives for an empty list.
    EXPECT_EQ(h.require(QStringLiteral("historyFlow"))->height(), 0);
    EXPECT_EQ(picked.count(), 1);
}
