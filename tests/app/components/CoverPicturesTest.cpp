// The covers' shared pictures: covers of one look draw one picture between them, a new look or
// text draws its own, and what is drawn is the fill, its rounded corners and the badge's size.
#include "Quorvel/foundation/components/CachedPicture.h"
#include "tests/app/harness/ScreenHarness.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

const QByteArray kCovers = R"(
import QtQuick
import Quorvel
Item {
    width: 400
    height: 200
    Row {
        spacing: 10
        Repeater {
            model: 3
            CoverBackdrop { objectName: "cover" + index; width: 90; height: 120; radius: 8; fill: "#336699" }
        }
    }
    Column {
        y: 130
        spacing: 4
        CoverBadge { objectName: "short1"; text: "03:25"; fill: "#000000"; radius: 4; FontScaled.size: 10 }
        CoverBadge { objectName: "short2"; text: "03:25"; fill: "#000000"; radius: 4; FontScaled.size: 10 }
        CoverBadge { objectName: "long"; text: "1:03:25"; fill: "#000000"; radius: 4; FontScaled.size: 10 }
    }
}
)";

TEST(CoverPictures, CoversOfOneLookShareOnePictureAndDrawTheirFillAndBadges)
{
    ScreenHarness h;
    const int before = CachedPicture::drawCount();
    ASSERT_NE(h.loadQml(kCovers, {}, {.size = {400, 200}}), nullptr);
    h.settle();
    // One backdrop and two badge texts.
    EXPECT_EQ(CachedPicture::drawCount() - before, 3);

    QQuickItem *cover = h.require(QStringLiteral("cover1"));
    EXPECT_EQ(h.pixel(cover, QPointF(45, 60)), QColor(0x336699));
    EXPECT_NE(h.pixel(cover, QPointF(0.5, 0.5)), QColor(0x336699)) << "the corner is rounded off";

    QQuickItem *shortBadge = h.require(QStringLiteral("short1"));
    QQuickItem *longBadge = h.require(QStringLiteral("long"));
    EXPECT_GT(shortBadge->implicitWidth(), 10);
    EXPECT_GT(longBadge->implicitWidth(), shortBadge->implicitWidth());
    EXPECT_EQ(h.pixel(shortBadge, QPointF(2, shortBadge->height() / 2)), QColor(Qt::black));

    // A new look draws once more; going back finds the first picture.
    cover->setProperty("fill", QColor(0x993366));
    h.settle();
    EXPECT_EQ(h.pixel(cover, QPointF(45, 60)), QColor(0x993366));
    EXPECT_EQ(CachedPicture::drawCount() - before, 4);
    cover->setProperty("fill", QColor(0x336699));
    h.settle();
    EXPECT_EQ(CachedPicture::drawCount() - before, 4);
}

} // namespace
} // namespace quorvel::test
