// The video library's card rules: the home's row sizes at typical widths, the arrows' paging,
// and what each card's rows say (second line, identity) by section.
#include "Quorvel/features/medialibrary/MediaShelfLayout.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using czk::WatchSection;

// The layout functions and the row model are called directly, with no server or window. The layout
// tests go from a width to a column count, from both to a card width, and from that to whether a
// row overflows. The row tests feed items to the subtitle rule and to the list model, then read
// its roles and count its signals.
TEST(WatchShelfRulesTest, RowSizesFollowTheHomeWidth)
{
    struct Case {
        double width;
        int perPage;
        double card;
        double coverHeight;
        bool fiveOverflow;
    };
    // At 480 the cards stop at 80 and five of them (464) no longer fit the row (440 + 2).
    const Case cases[] = {{1000, 5, 179.2, 238.93, false}, {1400, 8, 156, 208, false}, {480, 5, 80, 106.67, true}};
    for (const Case &c : cases) {
        const int perPage = shelfGridColumnCount(c.width);
        const double card = shelfCardWidth(c.width, perPage);
        EXPECT_EQ(perPage, c.perPage) << c.width;
        EXPECT_NEAR(card, c.card, 1e-9) << c.width;
        EXPECT_NEAR(card * 4 / 3, c.coverHeight, 0.005) << c.width;
        // The row is the width less 40, with gaps of 16: at 1000, five cards of 179.2 and four
        // gaps make 960 and fill it exactly.
        EXPECT_EQ(shelfRowOverflows(5, card, c.width - 40), c.fiveOverflow) << c.width;
    }
}

TEST(WatchShelfRulesTest, ArrowsPageTwelveCardsByFive)
{
    int first = 0;
    std::vector<int> seen;
    // Forward stops where the last page is still full: 0, 5, then 12 - 5 = 7 and not 10, and 7
    // again.
    for (int i = 0; i < 3; ++i)
        seen.push_back(first = shelfPageForward(first, 5, 12));
    // Backward steps by five and stops at zero: 7, 2, 0.
    for (int i = 0; i < 2; ++i)
        seen.push_back(first = shelfPageBackward(first, 5));
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7, 2, 0}));
    EXPECT_EQ(shelfPageForward(0, 5, 5), 0) << "a row of one page has nowhere to go";
}

TEST(WatchShelfRulesTest, SecondLineCountsVideosOnlyInTheCollectionSection)
{
    czk::WatchItem item;
    item.title = QStringLiteral("Alpha - Beta");
    EXPECT_EQ(WatchItemRows::subtitle(item, WatchSection::added), QStringLiteral("Alpha"));
    EXPECT_EQ(WatchItemRows::subtitle(item, WatchSection::collection), QStringLiteral("Alpha"))
        << "a collection without a file count falls back to the title's first part";
    item.filesCount = 3;
    EXPECT_EQ(WatchItemRows::subtitle(item, WatchSection::collection), QStringLiteral("3 个视频"));
    EXPECT_EQ(WatchItemRows::subtitle(item, WatchSection::recent), QStringLiteral("Alpha"));
    item.title = QStringLiteral("Alpha-Beta");
    // A hyphen without blanks around it does not split the title, so no second line is left.
    EXPECT_EQ(WatchItemRows::subtitle(item, WatchSection::recent), QString());
}

TEST(WatchShelfRulesTest, RowsDescribeEachCardAndInsertALaterPage)
{
    czk::WatchItem first;
    first.id = 7;
    first.title = QStringLiteral("Concert");
    first.duration = 59;
    first.fileId = QStringLiteral("f1");
    first.filesCount = 2;
    czk::WatchItem second;
    second.id = 8;
    second.title = QStringLiteral("Trip");
    second.pickCode = QStringLiteral("pc");

    WatchItemRows rows;
    rows.setSectionRaw(QStringLiteral("collection"));
    rows.setCountsFiles(true);
    rows.setItems({first});
    const QModelIndex top = rows.index(0);
    // A missing file id or pick code keeps its empty place between the dashes, so the parts cannot
    // shift into one another.
    EXPECT_EQ(rows.data(top, MediaItemRows::CardIdRole).toString(), QStringLiteral("collection-0-f1--7"));
    EXPECT_EQ(rows.data(top, MediaItemRows::DurationTextRole).toString(), QStringLiteral("00:59"));
    EXPECT_EQ(rows.data(top, MediaItemRows::SubtitleRole).toString(), QStringLiteral("2 个视频"));

    int inserted = 0;
    int resets = 0;
    // Connected after the first fill, so its own signals are not counted.
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The new list starts with the row already shown, so the second row is inserted; a reset would
    // make a view rebuild its cards.
    rows.setItems({first, second});
    // Here the first row is gone, the list no longer continues the old one, and the model resets.
    rows.setItems({second});
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(rows.data(rows.index(0), MediaItemRows::CardIdRole).toString(), QStringLiteral("collection-0--pc-8"));
}

} // namespace
} // namespace quorvel
