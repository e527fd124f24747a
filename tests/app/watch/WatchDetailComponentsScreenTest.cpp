// The small pieces of a video entry's page offscreen: the file grid's cover (sizes, play length,
// placeholder, the hover layer's two buttons), the number pill (its digits and looks), the more
// panel's row and the tinted action-bar icon; a sheet of them written for a look.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// One scene holds all the pieces, and the tests find them by object name. The covers differ on
// purpose: one has a fixed width, a play length and a picture, one has a width alone, and one has
// no width and sits in a 150 by 200 box. The icons without an object name are there for the
// written picture.
const QByteArray kPieces = R"(
import QtQuick
import Quorvel
Rectangle {
    color: Colors.surface
    width: 720
    height: 300
    Row {
        x: 16
        y: 16
        spacing: 16
        WatchFileGridCover { objectName: "fixed"; fixedWidth: 120; durationText: "00:05"; coverUrl: "https://thumb.zarnimg.example/cover/grid.png" }
        WatchFileGridCover { objectName: "noCover"; fixedWidth: 120 }
        Item {
            width: 150
            height: 200
            WatchFileGridCover { objectName: "filling"; durationText: "" }
        }
        Column {
            spacing: 8
            Row {
                spacing: 8
                MediaNumberPill { objectName: "pill7"; number: 7; name: "a.mp4" }
                MediaNumberPill { objectName: "pill123"; number: 123 }
                MediaNumberPill { objectName: "listenPill"; number: 2; library: "listen" }
            }
            Rectangle {
                width: 220
                height: rows.height
                color: Colors.cardBackground
                Column {
                    id: rows
                    width: parent.width
                    WatchMoreMenuRow { objectName: "refreshRow"; asset: "client_refresh"; title: qsTr("刷新") }
                    WatchMoreMenuRow { objectName: "deleteRow"; asset: "client_delete"; title: qsTr("删除合集"); tint: Colors.red }
                }
            }
            Row {
                spacing: 8
                WatchIcon { objectName: "icon"; name: "videoshelf_add_video"; size: 14; color: Colors.accent }
                WatchIcon { name: "link_detail"; size: 14; color: Colors.accent }
                WatchIcon { name: "rename"; size: 14; color: Colors.accent }
                WatchIcon { name: "videoshelf_create_collection"; size: 14; color: Colors.accent }
                WatchIcon { name: "videoshelf_uncollect"; size: 14; color: Colors.accent }
                WatchIcon { name: "share"; size: 14; color: Colors.accent }
            }
        }
    }
}
)";

// Every test loads its own copy of the pieces, so hover, focus and signal counts do not carry over
// from one test to the next.
class WatchDetailComponents : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().routeAllHosts();
        StandInService::shared().reset();
        ThumbnailCache::clear();
        ASSERT_NE(m_harness.loadQml(kPieces, {}, {.size = {720, 300}}), nullptr);
        m_harness.settle();
    }
    // Uses item rather than require, since a missing layer is an expected answer here and comes
    // back as null.
    QQuickItem *hoverLayerPart(const char *name) const { return m_harness.item(QString::fromUtf8(name)); }

    ScreenHarness m_harness;
};

TEST_F(WatchDetailComponents, GridCoverSizesBadgeAndPlaceholder)
{
    QQuickItem *fixed = m_harness.require(QStringLiteral("fixed"));
    QQuickItem *filling = m_harness.require(QStringLiteral("filling"));
    // The height follows from the width at 3:4, so 120 gives 160.
    EXPECT_EQ(QSizeF(fixed->width(), fixed->height()), QSizeF(120, 160));
    EXPECT_EQ(QSizeF(filling->width(), filling->height()), QSizeF(150, 200)) << "without a width it fills its column at 3:4";

    // The play length shows only when there is one.
    auto badgeOf = [](QQuickItem *cover) {
        // Badges in different covers share one object name, so the search runs over the whole
        // window and keeps the one that lies inside the given cover.
        return ScreenHarness::findItem(cover->window(), [cover](QQuickItem *item) {
            return item->objectName() == QLatin1String("watchFileGridDuration") && cover->isAncestorOf(item);
        });
    };
    EXPECT_TRUE(badgeOf(fixed)->isVisible());
    EXPECT_EQ(badgeOf(fixed)->property("text").toString(), QStringLiteral("00:05"));
    // An empty play length hides the badge but leaves it in the tree, so it can still be looked
    // up.
    EXPECT_FALSE(badgeOf(filling)->isVisible());

    // The cover's picture arrives over the placeholder; without an address only the placeholder.
    QQuickItem *noCover = m_harness.require(QStringLiteral("noCover"));
    // The middle of the 120 by 160 cover, which has no address and so keeps showing the
    // placeholder; the colour is the reference for the wait below.
    const QColor placeholder = m_harness.pixel(noCover, QPointF(60, 80));
    EXPECT_NE(placeholder, Palette::surface.resolve(ColorScheme::light)) << "the placeholder artwork is drawn";
    ASSERT_TRUE(waitUntil([&] {
        m_harness.settle();
        return m_harness.pixel(fixed, QPointF(60, 40)) != placeholder;
    }));
}

TEST_F(WatchDetailComponents, GridCoverHoverLayerPlaysOrDeletesOnlyFromItsButtons)
{
    QQuickItem *cover = m_harness.require(QStringLiteral("noCover"));
    // The cover is held as a plain QQuickItem, with no C++ type here that declares these signals,
    // so the spies connect by signature text.
    QSignalSpy plays(cover, SIGNAL(play()));
    QSignalSpy deletes(cover, SIGNAL(deleteRequested()));
    EXPECT_EQ(hoverLayerPart("watchFileGridHover"), nullptr) << "no layer until the pointer is over it";

    // Hovering creates the layer, so its buttons can be looked up only after this.
    m_harness.hover(cover);
    QQuickItem *play = m_harness.require(QStringLiteral("watchFileGridPlay"));
    QQuickItem *remove = m_harness.require(QStringLiteral("watchFileGridDelete"));
    EXPECT_EQ(ScreenHarness::accessibleName(remove), QStringLiteral("删除"));
    EXPECT_EQ(QSizeF(play->width(), play->height()), QSizeF(38, 38));
    // The delete button sits 8 in from the top-right corner.
    const QRectF coverRect = m_harness.sceneRect(cover);
    const QRectF removeRect = m_harness.sceneRect(remove);
    // Scene rectangles put the cover and its button in the same coordinates, so their edges can be
    // subtracted directly.
    EXPECT_DOUBLE_EQ(coverRect.right() - removeRect.right(), 8);
    EXPECT_DOUBLE_EQ(removeRect.top() - coverRect.top(), 8);
    m_harness.writePng(QStringLiteral("watch-file-grid-cover-hovered"));

    // The darkened area outside the buttons does nothing.
    m_harness.click(cover, QPointF(10, 150));
    EXPECT_EQ(plays.count() + deletes.count(), 0);
    m_harness.click(play);
    EXPECT_EQ(plays.count(), 1);
    // The pointer is put back over the cover and the button looked up again, because the layer
    // lives only while hovered and the earlier pointer may no longer be valid.
    m_harness.hover(cover);
    m_harness.click(m_harness.require(QStringLiteral("watchFileGridDelete")));
    EXPECT_EQ(deletes.count(), 1);
    // The play count is read again to show that a click on delete does not also start playback.
    EXPECT_EQ(plays.count(), 1);

    // Once the pointer leaves, the layer is removed from the tree and not just hidden, so the
    // lookup gives null again.
    m_harness.unhover();
    m_harness.settle();
    EXPECT_EQ(hoverLayerPart("watchFileGridHover"), nullptr);
}

TEST_F(WatchDetailComponents, NumberPillDigitsLooksAndMenu)
{
    QQuickItem *seven = m_harness.require(QStringLiteral("pill7"));
    // Numbers are padded to two digits, so 7 reads 07, while 123 is longer already and stays
    // whole.
    EXPECT_EQ(seven->property("text").toString(), QStringLiteral("07"));
    EXPECT_EQ(m_harness.require(QStringLiteral("pill123"))->property("text").toString(), QStringLiteral("123"));
    EXPECT_EQ(QSizeF(seven->width(), seven->height()), QSizeF(46, 32));
    // The spoken name joins the padded number and the file name, which the pill itself does not
    // show in its text.
    EXPECT_EQ(ScreenHarness::accessibleName(seven), QStringLiteral("07 a.mp4"));

    // Under the pointer the video pill fills with the accent (its fill shade under white text);
    // the audio pill only tints, its number in the accent's text shade.
    const QColor accent = ReadableColors::accentFill.resolve(ColorScheme::light);
    m_harness.hover(seven);
    // Three in from the left edge at half the height of 32, which is fill and not digits.
    EXPECT_EQ(m_harness.pixel(seven, QPointF(3, 16)), accent);
    QQuickItem *listen = m_harness.require(QStringLiteral("listenPill"));
    m_harness.hover(listen);
    EXPECT_NE(m_harness.pixel(listen, QPointF(3, 16)), accent);
    // The colour is read from the text item, since pixels of thin glyphs are blended with the
    // background and would not match exactly.
    EXPECT_EQ(listen->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
              ReadableColors::accentText.resolve(ColorScheme::light));

    QSignalSpy taps(seven, SIGNAL(clicked()));
    QSignalSpy menus(seven, SIGNAL(menuRequested()));
    m_harness.click(seven);
    EXPECT_EQ(taps.count(), 1);
    // A key press goes to the item with the focus, so the pill must have it before the menu key
    // can reach it.
    seven->forceActiveFocus();
    m_harness.key(Qt::Key_Menu);
    EXPECT_EQ(menus.count(), 1);
}

TEST_F(WatchDetailComponents, MenuRowTintAndIcon)
{
    QQuickItem *row = m_harness.require(QStringLiteral("deleteRow"));
    EXPECT_DOUBLE_EQ(row->width(), 220) << "the row is as wide as its panel";
    EXPECT_EQ(ScreenHarness::accessibleName(row), QStringLiteral("删除合集"));
    QSignalSpy clicks(row, SIGNAL(clicked()));
    // The click lands 20 from the right edge of the 220 wide row, away from the icon and title.
    m_harness.click(row, QPointF(200, row->height() / 2));
    EXPECT_EQ(clicks.count(), 1) << "the whole row is the target";

    // The icon is drawn in the colour given (its black lines come out blue).
    QQuickItem *icon = m_harness.require(QStringLiteral("icon"));
    // The icon is cut out of a grab of the whole window; toAlignedRect rounds outwards, so a
    // fractional position loses no edge pixels.
    const QImage drawn = m_harness.grab().copy(m_harness.sceneRect(icon).toAlignedRect());
    bool tinted = false;
    // Black, white and grey have equal red and blue, so a difference above 60 needs real colour; a
    // blue like #0863f7 gives 247 - 8 = 239. One such pixel is enough and ends both loops, as the
    // lines cover just part of the square.
    for (int y = 0; y < drawn.height() && !tinted; ++y)
        for (int x = 0; x < drawn.width() && !tinted; ++x)
            tinted = drawn.pixelColor(x, y).blue() - drawn.pixelColor(x, y).red() > 60;
    EXPECT_TRUE(tinted);
}

TEST_F(WatchDetailComponents, WritesThePieces)
{
    // The picture loads on its own time, and the image item may not exist yet, so null counts as
    // not ready. Without the wait the sheet could be written with a placeholder in place of the
    // cover.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *image = m_harness.item(QStringLiteral("watchFileGridImage"));
        return image && image->property("hasImage").toBool();
    }));
    // The pointer stays over this cover so that the written sheet includes the hover layer.
    m_harness.hover(m_harness.require(QStringLiteral("noCover")));
    m_harness.writeVariants(QStringLiteral("watch-detail-components"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
