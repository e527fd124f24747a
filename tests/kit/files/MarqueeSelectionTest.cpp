// Rubber-band geometry and the drag session.
#include "CoreZarnKit/files/MarqueeSelectionSession.h"


#include <gtest/gtest.h>

using czk::MarqueeRowRange;
namespace marquee = czk::MarqueeSelection;

namespace {
const QStringList kRows = {"r0", "r1", "r2", "r3", "r4", "r5"};

// Hits the rows, each 48 high, with a marquee from y0 down to y1. Its horizontal extent is fixed
// at 10 to 40, so the cases vary only vertically.
MarqueeRowRange hit(double y0, double y1, const QStringList &rows = kRows)
{
    return marquee::listResult(rows, {}, 48, QRectF(10, y0, 30, y1 - y0)).hitRange;
}
} // namespace

TEST(MarqueeSelection, ListRowsUnderTheMarquee)
{
    // The two corners may come in any order: (50, 10) and (20, 90) give the origin (20, 10) and
    // the size 30 by 80.
    EXPECT_EQ(marquee::rect({50, 10}, {20, 90}), QRectF(20, 10, 30, 80));
    // Ranges are half-open, so {0, 1} is row 0 alone. A marquee ending exactly at 48 only touches
    // row 1 and leaves it out; at 48.02 it overlaps the row and the end becomes 2.
    EXPECT_EQ(hit(0, 48), (MarqueeRowRange{0, 1}));
    EXPECT_EQ(hit(0, 48.02), (MarqueeRowRange{0, 2}));
    EXPECT_EQ(hit(-30, 100), (MarqueeRowRange{0, 3}));
    EXPECT_EQ(hit(-30, 0), (MarqueeRowRange{}));
    EXPECT_EQ(hit(-300, -10), (MarqueeRowRange{}));
    EXPECT_EQ(hit(1000, 1200), (MarqueeRowRange{}));
    // 150 / 48 is 3.125, so the hit starts in row 3. The end at 1200 is far below the list and is
    // limited to the row count, 6.
    EXPECT_EQ(hit(150, 1200), (MarqueeRowRange{3, 6}));
    EXPECT_EQ(hit(0, 48, {}), (MarqueeRowRange{}));
    // A row height of 0 gives an empty range. So does a marquee 1e300 tall, which is not limited
    // to the last row as 1200 is above.
    EXPECT_EQ(marquee::listResult(kRows, {}, 0, QRectF(0, 0, 1, 100)).hitRange, (MarqueeRowRange{}));
    EXPECT_EQ(marquee::listResult(kRows, {}, 48, QRectF(0, 0, 1, 1e300)).hitRange, (MarqueeRowRange{}));

    // The marquee spans 150 to 250, which is rows 3 to 5. The base selection is merged in: "r5"
    // appears once, and "other" is kept although it is no row of this list.
    const auto result = marquee::listResult(kRows, {"r5", "other"}, 48, QRectF(0, 150, 5, 100));
    EXPECT_EQ(result.selection, (QSet<QString>{"r3", "r4", "r5", "other"}));
    EXPECT_EQ(result.hitRange, (MarqueeRowRange{3, 6}));
}

TEST(MarqueeSelection, GridCellsOverlappingTheMarquee)
{
    // "gone" has a frame that covers all the others but is missing from the listed ids, so it must
    // not be hit. This is how a leftover frame of a removed item is ignored.
    const QHash<QString, QRectF> frames = {{"a", QRectF(0, 0, 100, 100)}, {"b", QRectF(100, 0, 100, 100)},
                                           {"c", QRectF(0, 100, 100, 100)}, {"gone", QRectF(0, 0, 300, 300)}};
    const QSet<QString> listed = {"a", "b", "c"};
    // touching b's left edge only
    const auto result = marquee::gridResult(frames, listed, {"z"}, QRectF(50, 50, 50, 30));
    EXPECT_EQ(result.hitIDs, QSet<QString>{"a"});
    EXPECT_EQ(result.selection, (QSet<QString>{"a", "z"}));
    EXPECT_EQ(marquee::gridResult(frames, listed, {}, QRectF(50, 50, 100, 100)).hitIDs, (QSet<QString>{"a", "b", "c"}));
    EXPECT_TRUE(marquee::gridResult(frames, {}, {}, QRectF(0, 0, 500, 500)).hitIDs.isEmpty());
}

TEST(MarqueeSelection, SessionLifecycle)
{
    czk::MarqueeSelectionSession session;
    int visualChanges = 0;
    QObject::connect(&session, &czk::MarqueeSelectionSession::visualChanged, [&] { ++visualChanges; });
    const auto highlight = czk::MarqueeHighlight::list({0, 2}, 48);

    // Before begin() an update changes nothing, and end() has no selection to return.
    session.update({"x"}, highlight, QRectF(0, 0, 1, 1));
    EXPECT_TRUE(session.previewSelection().isEmpty());
    EXPECT_EQ(session.visual(), czk::MarqueeVisualState{});
    EXPECT_FALSE(session.end().has_value());

    session.begin({"base"});
    // Ending without an update returns the base selection unchanged, as opposed to the empty
    // optional of an inactive or denied session.
    EXPECT_EQ(session.end(), QSet<QString>{"base"});
    EXPECT_FALSE(session.isActive());

    session.begin({"base"});
    session.update({"base", "r0", "r1"}, highlight, QRectF(0, 0, 10, 90));
    EXPECT_EQ(session.visual().highlight, highlight);
    EXPECT_EQ(session.visual().rect, QRectF(0, 0, 10, 90));
    const int changesBeforeDeny = visualChanges;
    // Denying clears the visual with a single signal. The session then ignores updates, and end()
    // returns nothing, so the caller cannot apply a selection from a denied drag.
    session.deny();
    EXPECT_EQ(visualChanges, changesBeforeDeny + 1);
    EXPECT_EQ(session.visual(), czk::MarqueeVisualState{});
    session.update({"r2"}, highlight, QRectF(0, 0, 10, 90));
    EXPECT_TRUE(session.previewSelection().isEmpty());
    EXPECT_FALSE(session.end().has_value());

    // A new begin() lifts the denial left by the previous drag. After end() the base and preview
    // sets are both empty again.
    session.begin({});
    EXPECT_FALSE(session.isDenied());
    session.update({"r4"}, czk::MarqueeHighlight::grid({QRectF(1, 2, 3, 4)}), QRectF(0, 0, 5, 5));
    EXPECT_EQ(session.end(), QSet<QString>{"r4"});
    EXPECT_TRUE(session.baseSelection().isEmpty() && session.previewSelection().isEmpty());
}
