// The card grid's layout by its rule (columns, item width, centred rows, the width asked for
// without one) and placed over real items; the tab themes, the purchase colours and the bank
// logos.
#include "Quorvel/features/purchase/CenteredWrapLayout.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel::test {
namespace {

using Layout = CenteredWrapLayout;

// Checks the grid's arithmetic by itself, without any items. The expected rows follow from a card
// between 188 and 260 wide and a gap of 16.
TEST(CenteredWrapLayout, ColumnsAndItemWidthFollowTheWidth)
{
    const Layout::Metrics m;
    struct Row {
        qreal width;
        int columns;
        qreal itemWidth;
    };
    // As many columns as fit at 188 each: at 600, (600 + 16) / 204 gives 3, and each card gets
    // (600 − 32) / 3. A width of 392 just holds two cards; 391 holds one, which stops growing at
    // 260. At 100 there is still one column, not narrower than 188. An infinite or undefined width
    // falls back to one card of the smallest width.
    const Row rows[] = {
        {600, 3, 568.0 / 3},
        {392, 2, 188},
        {391, 1, 260},
        {100, 1, 188},
        {800, 4, 188},
        {1120, 5, 211.2},
        {std::numeric_limits<qreal>::infinity(), 1, 188},
        {std::numeric_limits<qreal>::quiet_NaN(), 1, 188},
    };
    for (const Row &row : rows) {
        const Layout::Columns grid = Layout::columns(row.width, m);
        EXPECT_EQ(grid.columns, row.columns) << row.width;
        // Compared with a tolerance, as 568 / 3 has no exact floating-point value.
        EXPECT_NEAR(grid.itemWidth, row.itemWidth, 1e-9) << row.width;
    }
}

TEST(CenteredWrapLayout, RowsAreCentredAndTakeTheirTallestHeight)
{
    const Layout::Metrics m;
    // One card centred in 391: (391 − 260) / 2.
    EXPECT_EQ(Layout::place(391, {180}, m).origins, QList<QPointF>{QPointF(65.5, 0)});
    // Narrower than the smallest card: it overhangs both edges by 44.
    EXPECT_EQ(Layout::place(100, {180}, m).origins, QList<QPointF>{QPointF(-44, 0)});

    // Five cards at 800 make a row of four and a row of one. Columns lie 188 + 16 = 204 apart; the
    // last card is centred at (800 − 188) / 2 = 306 and starts at 220 + 16 = 236, under the
    // tallest card of the first row.
    const Layout::Placement five = Layout::place(800, {180, 220, 180, 180, 200}, m);
    ASSERT_EQ(five.origins.size(), 5);
    EXPECT_EQ(five.origins[0], QPointF(0, 0)) << "4 × 188 + 3 × 16 fill the 800";
    EXPECT_EQ(five.origins[3], QPointF(3 * 204, 0));
    EXPECT_EQ(five.origins[4], QPointF(306, 236)) << "alone in the second row, centred, below the tallest of the first";
    EXPECT_EQ(five.rowHeights, (QList<qreal>{220, 200}));
    // The gap counts between rows only, not after the last.
    EXPECT_EQ(five.height, 220 + 16 + 200);

    Layout::Metrics apart = m;
    // Only the distance between rows changes: the second row moves from 236 to 240, while 306
    // stays.
    apart.rowSpacing = 20;
    const Layout::Placement spaced = Layout::place(800, {180, 220, 180, 180, 200}, apart);
    EXPECT_EQ(spaced.origins[4], QPointF(306, 240)) << "rows 20 apart, items still 16";
    EXPECT_EQ(spaced.height, 220 + 20 + 200);

    // With no cards there is no row and no gap, so the height is 0.
    EXPECT_EQ(Layout::place(600, {}, m).height, 0);
    // The ideal width takes cards at their largest: 3 × 260 + 2 × 16 = 812. Zero columns give 0,
    // not a negative gap.
    EXPECT_EQ(Layout::idealWidth(3, m), 812);
    EXPECT_EQ(Layout::idealWidth(0, m), 0);
}

TEST(CenteredWrapLayout, PlacesItsChildrenAtTheItemWidthAndTheRowHeight)
{
    ScreenHarness h;
    // The first grid has a fixed width of 600, so its four cards fall into rows of three and one.
    // The second has no width set, which leaves its implicit width as the thing to check.
    h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            implicitWidth: 900
            implicitHeight: 600
            CenteredWrapLayout {
                objectName: "grid"
                width: 600
                minItemWidth: 188
                maxItemWidth: 260
                spacing: 16
                Rectangle { objectName: "a"; implicitHeight: 180 }
                Rectangle { objectName: "b"; implicitHeight: 220 }
                Rectangle { objectName: "c"; implicitHeight: 180 }
                Rectangle { objectName: "d"; implicitHeight: 180 }
            }
            CenteredWrapLayout {
                objectName: "unbounded"
                y: 500
                Rectangle { implicitHeight: 10 }
                Rectangle { implicitHeight: 10 }
                Rectangle { implicitHeight: 10 }
            }
        })");
    // Position is relative to the parent, so the frames are in the grid's own coordinates.
    auto frame = [&](const char *name) {
        QQuickItem *item = h.require(QString::fromLatin1(name));
        return QRectF(item->position(), item->size());
    };
    const qreal w = 568.0 / 3;
    // The card asks for 180 but is stretched to the 220 of its neighbour; "d", alone in its row,
    // keeps 180.
    EXPECT_EQ(frame("a"), QRectF(0, 0, w, 220)) << "proposed the row's height, the tallest's";
    EXPECT_EQ(frame("b"), QRectF(w + 16, 0, w, 220));
    EXPECT_EQ(frame("d"), QRectF((600 - w) / 2, 236, w, 180)) << "the short last row is centred too";
    EXPECT_EQ(h.require(QStringLiteral("grid"))->implicitHeight(), 220 + 16 + 180);
    // Three cards without a width ask for the ideal width of three columns, 812.
    EXPECT_EQ(h.require(QStringLiteral("unbounded"))->implicitWidth(), 812);
}

TEST(CountStepper, LimitsChipsAndWhatItReports)
{
    ScreenHarness h;
    // The host feeds count, max and quick into the stepper and only writes down what it asks for.
    // It does not apply the request, so count changes only when the test sets it.
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            implicitWidth: 600
            implicitHeight: 80
            property int count: 1
            property int max: 1
            property var quick: []
            property string reported: ""
            CountStepper {
                objectName: "stepper"
                count: host.count
                max: host.max
                quick: host.quick
                accent: "#f66c00"
                onChangeRequested: (value) => host.reported += value + " "
            }
        })");
    QQuickItem *minus = h.require(QStringLiteral("countMinus"));
    QQuickItem *plus = h.require(QStringLiteral("countPlus"));
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_FALSE(plus->isEnabled()) << "max 1 with count 1: both off";
    // item() rather than require(), since the absence is what is expected.
    EXPECT_FALSE(h.item(QStringLiteral("countChip1"))) << "no quick counts: the row starts with the stepper";

    root->setProperty("max", 2000);
    root->setProperty("count", 50);
    root->setProperty("quick", QVariantList{1, 5, 10, 50, 100});
    h.settle();
    EXPECT_TRUE(minus->isEnabled());
    EXPECT_TRUE(plus->isEnabled());
    // A chip's text colour sits on its content item, not on the chip itself.
    auto label = [&](int n) { return h.require(QStringLiteral("countChip%1").arg(n))->property("contentItem").value<QQuickItem *>(); };
    EXPECT_EQ(label(50)->property("color").value<QColor>().name(), QStringLiteral("#f66c00"));
    EXPECT_EQ(label(5)->property("color").value<QColor>().name(), QStringLiteral("#64707a"));
    // The count stays at 50 through all three clicks, so plus reports 50 + 1 and minus 50 − 1, not
    // a return to 50.
    h.click(h.require(QStringLiteral("countChip50")));
    h.click(plus);
    h.click(minus);
    EXPECT_EQ(root->property("reported").toString(), QStringLiteral("50 51 49 ")) << "reported unclamped, the current chip again";

    root->setProperty("count", 2000);
    h.settle();
    // The count has reached its maximum of 2000, so there is nothing left to add.
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_EQ(h.require(QStringLiteral("countValue"))->property("text"), QStringLiteral("2000"));
}

TEST(PurchaseTabTheme, TheCurrencyTabDiffersFromTheMembershipTabOnlyInItsWordsAndArt)
{
    const PurchaseTabTheme vip = PurchaseTabTheme::theme(czk::PurchaseTab::vip);
    const PurchaseTabTheme korrin = PurchaseTabTheme::theme(czk::PurchaseTab::korrin);
    const QMetaObject &meta = PurchaseTabTheme::staticMetaObject;
    QStringList differing;
    // Compares the two themes property by property through the meta-object, so a property added
    // later is compared too. The names come out in declaration order, which the expected list
    // relies on.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        if (p.readOnGadget(&vip) != p.readOnGadget(&korrin))
            differing << QString::fromLatin1(p.name());
    }
    // A new or removed property changes this count and brings the maintainer to this test.
    EXPECT_EQ(meta.propertyCount() - meta.propertyOffset(), 35);
    EXPECT_EQ(differing, (QStringList{"keyword", "line1Suffix", "gemImage"}));
    EXPECT_EQ(korrin.keyword, QStringLiteral("Korrin充值"));
    EXPECT_EQ(korrin.gemImage, QStringLiteral("vip_banner_gem_krcz"));
    EXPECT_EQ(PurchaseTabTheme::theme(czk::PurchaseTab::space), PurchaseTabTheme::theme(czk::PurchaseTab::space));
}

TEST(PurchaseTabTheme, TheOddOnesOut)
{
    const PurchaseTabTheme nld = PurchaseTabTheme::theme(czk::PurchaseTab::nld);
    EXPECT_EQ(nld.gemImage, QStringLiteral("vip_banner_download_nld"));
    // The original price is small text: the blue's shade that reads at 4.5 : 1 on the tab.
    EXPECT_EQ(nld.summaryOrig, QColor(0x07, 0x54, 0xD1));
    // name() leaves out the alpha, so the colour and its opacity are checked apart.
    EXPECT_EQ(nld.payButtonBg.name(), QStringLiteral("#2793f8"));
    EXPECT_NEAR(nld.payButtonBg.alphaF(), 0.2, 0.01);
    const PurchaseTabTheme vip = PurchaseTabTheme::theme(czk::PurchaseTab::vip);
    EXPECT_NEAR(vip.summaryOrig.alphaF(), 0.72, 0.01);
    EXPECT_NEAR(vip.descBgStart.alphaF(), 0, 0.01);
    EXPECT_EQ(PurchaseTabTheme::theme(czk::PurchaseTab::odq).checkBg.name(), QStringLiteral("#2777f8"))
        << "blue among violet accents";
}

TEST(PurchaseColors, ResolveInTheScheme)
{
    const PurchaseColors light = PurchaseColors::resolve(ColorScheme::light);
    const PurchaseColors dark = PurchaseColors::resolve(ColorScheme::dark);
    // The error is small text: the red's shades that read at 4.5 : 1.
    EXPECT_EQ(light.error.name(), QStringLiteral("#cc0b00"));
    EXPECT_EQ(dark.error.name(), QStringLiteral("#ff7d75"));
    EXPECT_EQ(light.tileBackground.name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(dark.tileBackground.name(), QStringLiteral("#1c1c1e")) << "the bank tiles' pair, not the landed card background";
    // The blocked colour is the same in both schemes.
    EXPECT_EQ(dark.blocked, light.blocked);
}

TEST(BankLogoAsset, MatchesTheCodeExactly)
{
    EXPECT_EQ(bankLogoAsset(QStringLiteral("icbc")), QStringLiteral("pay_industrial_and_commercial_bank"));
    EXPECT_EQ(bankLogoAsset(QStringLiteral("gdb")), QStringLiteral("pay_china_guangfa_bank"));
    // A code in capitals, an empty one and an unknown one all get the general bank picture: the
    // match does not ignore case.
    for (const char *other : {"ICBC", "", "xyz"})
        EXPECT_EQ(bankLogoAsset(QString::fromLatin1(other)), QStringLiteral("pay_other_banks")) << other;
}

} // namespace
} // namespace quorvel::test
