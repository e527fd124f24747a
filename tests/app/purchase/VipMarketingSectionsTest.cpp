// The membership benefits: the comparison table's data by the levels' columns, and the section
// drawn offscreen (alternating rows, the one highlighted column, sizes by text level, the table
// scrolling inside a narrower width).
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "Quorvel/features/purchase/VipComparisonData.h"
#include "tests/app/harness/ScreenHarness.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Cell = VipComparisonData::Cell;

// Checks the membership comparison twice, first as plain data and then as drawn items. The data
// test reads the static columns and rows by index, so it pins their order as well as their texts.
// The drawing test loads the section in a small QML scene, finds items by names built from row and
// column ids, and compares their colours, fonts and widths with the light palette. An id changed
// in the data therefore breaks the lookups in the second test too.
TEST(VipComparisonData, RowsHoldOneCellPerLevelInTheirOrder)
{
    const auto &columns = VipComparisonData::columns();
    ASSERT_EQ(columns.size(), 11);
    // The index is the rule here: column 4 must be highlighted and the other ten must not, so
    // inserting a column before it fails the test.
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i].highlight, i == 4) << "only the annual membership stands out";
    const auto &rows = VipComparisonData::rows();
    ASSERT_EQ(rows.size(), 23) << "the benefits the service names, none made up";
    for (const auto &row : rows)
        EXPECT_EQ(row.cells.size(), 11) << row.id.toStdString();
    EXPECT_EQ(rows.first().id, QStringLiteral("space"));
    EXPECT_EQ(rows.last().id, QStringLiteral("vip_id"));
    EXPECT_EQ(rows[21].id, QStringLiteral("video_record")) << "the first 22 keep their places";
    for (const auto &row : rows)
        EXPECT_FALSE(row.id.startsWith(QStringLiteral("community"))) << row.id.toStdString();

    // The runs over the columns, the figure in every text that names it.
    const auto &upload = rows[2].cells;
    EXPECT_EQ(upload[0], (Cell{Cell::Kind::text, QStringLiteral("115GB")}));
    // Cells compare by kind and text, so column 8 repeating column 0 shows the first figure still
    // holds there, and column 9 is where the lower one has taken over.
    EXPECT_EQ(upload[8], upload[0]);
    EXPECT_EQ(upload[9], (Cell{Cell::Kind::text, QStringLiteral("15GB")}));
    EXPECT_EQ(rows[0].cells[2], (Cell{Cell::Kind::text, QStringLiteral("15GB+115TB")}));
    EXPECT_EQ(rows[7].cells[10], (Cell{Cell::Kind::text, QStringLiteral("115GB/次 (配额需另外购买)")}));
    EXPECT_EQ(rows[5].cells[10], (Cell{Cell::Kind::yesNote, QStringLiteral("(单个文件50MB以内)")}));
    // A plain yes or no carries an empty text, unlike the yesNote cell above; in this row the
    // answer flips between columns 4 and 5.
    EXPECT_EQ(rows[6].cells[4], (Cell{Cell::Kind::yes, {}}));
    EXPECT_EQ(rows[6].cells[5], (Cell{Cell::Kind::no, {}}));
    EXPECT_TRUE(VipMarketing::headlineCards()[3].desc.startsWith(QStringLiteral("最大可支持115GB")));
}

// Renders the section at a fixed 1000 width, narrower than its table, and reads the results back
// from the live items.
TEST(VipMarketingSections, DrawnWithItsRowsColumnsAndSizes)
{
    ScreenHarness h;
    QQuickItem *view = h.loadQml(R"(
import QtQuick
import Quorvel
Rectangle {
    implicitWidth: 1040
    implicitHeight: sections.implicitHeight + 40
    color: "#FFFFFF"
    VipMarketingSections { id: sections; x: 20; y: 20; width: 1000 }
}
)");
    ASSERT_TRUE(view);
    h.settle();
    const PurchaseColors light = PurchaseColors::resolve(ColorScheme::light);
    const auto fill = [&](const char *name) { return h.require(QString::fromUtf8(name))->property("color").value<QColor>(); };
    EXPECT_EQ(fill("comparisonRow.space"), light.surface) << "the first row";
    QColor odd = light.creamLight;
    odd.setAlphaF(0.6);
    // Compared through rgba(), which has 8 bits per channel, so a finer rounding difference in the
    // 0.6 alpha cannot fail the check; 0.6 of 255 is 153.
    EXPECT_EQ(fill("comparisonRow.fast_download").rgba(), odd.rgba());
    EXPECT_EQ(fill("comparisonRow.vip_id"), light.surface) << "the last, row 22, even";

    QQuickItem *annual = h.require(QStringLiteral("comparisonColumn.26063001"));
    EXPECT_EQ(annual->property("color").value<QColor>(), light.accentStrong);
    EXPECT_EQ(annual->property("font").value<QFont>().weight(), QFont::Bold);
    QQuickItem *monthly = h.require(QStringLiteral("comparisonColumn.5"));
    EXPECT_EQ(monthly->property("color").value<QColor>(), light.textPrimary);
    EXPECT_EQ(monthly->property("font").value<QFont>().weight(), QFont::Medium);

    // 1370 wide in 1000: the table scrolls in its own view.
    EXPECT_EQ(h.require(QStringLiteral("comparisonTable"))->width(), 14 + 168 + 11 * 108);
    EXPECT_EQ(h.require(QStringLiteral("comparisonScroller"))->width(), 1000);

    QQuickItem *title = h.require(QStringLiteral("decoTitle"));
    // Text levels 0 and 4 are checked on the same title item, so the size has to follow a level
    // change after loading.
    for (auto [level, pixels] : {std::pair{0, 18.0}, {4, 25.0}}) {
        h.setFontLevel(level);
        EXPECT_NEAR(ScreenHarness::fontPixels(title), pixels, 0.01) << level;
    }
    // The loop leaves level 4 set, so the level is changed to 1 before the pictures are written.
    h.setFontLevel(1);
    h.writeVariants(QStringLiteral("VipMarketingSections"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
