// The Listen home's pure rules: the grid's columns and card widths, a shelf row's paging and
// arrows, card identities and the tabs.
#include "Quorvel/features/medialibrary/MediaShelfLayout.h"
#include "Quorvel/features/listen/ListenShelfScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// Calls the rules with literal numbers and titles, so no window or service is needed. The widths
// worked out for columns and cards return in the overflow checks, which use the card of 179.2. In
// the column table 854 is 24 + 5 × 166 and 1020 is 24 + 6 × 166, so the sixth column starts at
// 1020; zero, negative and NaN widths give five.
TEST(ListenShelfRulesTest, ColumnsAreFiveAtLeastAndGrowEvery166Points)
{
    const std::pair<double, int> cases[] = {{0, 5},    {-10, 5},   {500, 5},  {854, 5},
                                            {1019, 5}, {1020, 6},  {1185, 6}, {1186, 7},
                                            {std::numeric_limits<double>::quiet_NaN(), 5}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(shelfGridColumnCount(width), columns) << width;
}

TEST(ListenShelfRulesTest, CardsShareTheWidthButNeverFallBelow80)
{
    // The numbers fit 40 points outside the cards and 16 between them: 1000 holds five, (1000 - 40
    // - 64) / 5 = 179.2, and 1200 holds seven, (1200 - 40 - 96) / 7 = 152. At 400 the share would
    // be 59.2, so the minimum of 80 applies.
    const std::pair<double, double> cases[] = {{1000, 179.2}, {1200, 152}, {400, 80}, {600, 99.2}};
    for (const auto &[width, card] : cases)
        EXPECT_NEAR(MediaLayout::cardWidth(width), card, 1e-9) << width;
}

TEST(ListenShelfRulesTest, ArrowsPageByTheColumnsAndStopAtTheEnds)
{
    // Forward goes 0, 5, then 7 instead of 10, because 12 - 5 is the last full page; backward from
    // 2 stops at 0.
    int first = 0;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i)
        seen.push_back(first = ListenShelfScreen::pageForward(first, 5, 12));
    for (int i = 0; i < 2; ++i)
        seen.push_back(first = ListenShelfScreen::pageBackward(first, 5));
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7, 2, 0}));
    EXPECT_EQ(ListenShelfScreen::pageForward(0, 5, 3), 0) << "fewer cards than a page";

    // 5 cards of 179.2 fill 960 exactly: no arrows; a sixth overflows; none for an empty row.
    EXPECT_FALSE(ListenShelfScreen::overflows(5, 179.2, 960));
    EXPECT_TRUE(ListenShelfScreen::overflows(6, 179.2, 960));
    EXPECT_FALSE(ListenShelfScreen::overflows(0, 179.2, 0));
}

TEST(ListenShelfRulesTest, CardIdentitiesAndTabs)
{
    czk::ListenItem item;
    item.id = 7;
    item.fileId = QStringLiteral("f1");
    EXPECT_EQ(ListenShelfScreen::cardID(czk::ListenSection::recent, item, 2), QStringLiteral("recent-2-f1--7"));
    EXPECT_EQ(ListenShelfScreen::tabFromTitle(QStringLiteral("首页")), ListenShelfScreen::Tab::home);
    EXPECT_EQ(ListenShelfScreen::tabFromTitle(QStringLiteral("相关人")), ListenShelfScreen::Tab::artist);
    EXPECT_EQ(ListenShelfScreen::tabFromTitle(QStringLiteral("首页 ")), std::nullopt);
    // A leave clears the hover when the row left is still the hovered one; otherwise the newer
    // row's hover would be lost.
    EXPECT_EQ(ListenShelfScreen::hoverAfterLeaving(4, 3), QVariant(4)) << "row 4 entered before row 3 left";
    EXPECT_FALSE(ListenShelfScreen::hoverAfterLeaving(3, 3).isValid());
}

} // namespace
} // namespace quorvel
