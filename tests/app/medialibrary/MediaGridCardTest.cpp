// The libraries' cards, painted as one face: laid out as the cover and Texts they stand for (the
// grids reserve their cells by those), drawn like them, and taking left and right clicks and the
// menu key as a button does.
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

constexpr auto kLong = "周杰伦 - 晴天 (live at the Quorvel Hall, the whole concert with every encore and more)";

// Each card beside the items it replaces: the cover, a two-line title and a one-line caption in
// Texts of the card's look.
const QByteArray kCards = R"(
import QtQuick
import Quorvel
Item {
    id: host
    property var cases: [
        {heading: "晴天", caption: "周杰伦", collection: true, duration: "03:25"},
        {heading: "%1", caption: "", collection: false, duration: ""},
        {heading: "%1", caption: "周杰伦 · 叶惠美 · 2003 · the long caption cut at its end", collection: false, duration: "1:02:05"}
    ]
    signal tapped(int index)
    signal menu(int index)
    Row {
        spacing: 20
        Repeater {
            model: host.cases
            Row {
                required property var modelData
                required property int index
                spacing: 4
                MediaGridCard {
                    objectName: "card" + index
                    library: "listen"
                    // Drawn as they rest: no play veil where the pointer happens to be.
                    hoverEnabled: false
                    cardWidth: 150
                    heading: modelData.heading
                    caption: modelData.caption
                    isCollection: modelData.collection
                    duration: modelData.duration
                    onClicked: host.tapped(index)
                    onMenuRequested: host.menu(index)
                }
                Column {
                    objectName: "reference" + index
                    spacing: 4
                    MediaCardCover { library: "listen"; fixedWidth: 150; isCollection: modelData.collection; durationText: modelData.duration }
                    Column {
                        width: 150
                        spacing: 2
                        Text { width: parent.width; text: modelData.heading; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
                        Text { width: parent.width; visible: text.length > 0; text: modelData.caption; elide: Text.ElideRight; maximumLineCount: 1; color: Colors.textSecondary; FontScaled.size: 12 }
                    }
                }
            }
        }
    }
}
)";

// The share of pixels of the card that differ clearly from its reference.
double differingShare(const QImage &window, const QRect &card, const QRect &reference)
{
    int differing = 0;
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            const QColor a = window.pixelColor(card.topLeft() + QPoint(x, y));
            const QColor b = window.pixelColor(reference.topLeft() + QPoint(x, y));
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++differing;
        }
    }
    return double(differing) / (card.width() * card.height());
}

class MediaGridCardTest : public ::testing::TestWithParam<std::tuple<ColorScheme, int>> {};

TEST_P(MediaGridCardTest, LaidOutAndDrawnAsTheCoverAndTextsItStandsFor)
{
    const auto [scheme, level] = GetParam();
    ScreenHarness h;
    QQuickItem *root = h.loadQml(QByteArray(kCards).replace("%1", kLong),
                                 {}, {.scheme = scheme, .fontLevel = level, .size = {960, 340}});
    ASSERT_NE(root, nullptr);
    h.settle();
    h.writePng(QStringLiteral("media-grid-cards-%1-%2").arg(scheme == ColorScheme::dark ? "dark" : "light").arg(level));
    const QImage shown = h.grab();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        QQuickItem *card = h.require(QStringLiteral("card%1").arg(n));
        QQuickItem *reference = h.require(QStringLiteral("reference%1").arg(n));
        // The height the grids reserve: one or two title lines, with or without the caption.
        EXPECT_EQ(card->implicitHeight(), reference->implicitHeight());
        EXPECT_EQ(card->width(), 150);
        const QRect at = h.sceneRect(card).toRect();
        const QRect like = h.sceneRect(reference).toRect();
        EXPECT_LT(differingShare(shown, at, like), 0.01) << "drawn unlike the cover and texts";
    }
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("card0"))), QStringLiteral("晴天"));
}

INSTANTIATE_TEST_SUITE_P(SchemesAndLevels, MediaGridCardTest,
                         ::testing::Combine(::testing::Values(ColorScheme::light, ColorScheme::dark), ::testing::Values(1, 4)));

TEST(MediaGridCard, LeftClicksTapRightClicksAndTheMenuKeyAskForTheMenu)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(QByteArray(kCards).replace("%1", kLong), {}, {.size = {960, 340}});
    ASSERT_NE(root, nullptr);
    h.settle();
    QQuickItem *card = h.require(QStringLiteral("card1"));
    QSignalSpy tapped(root, SIGNAL(tapped(int)));
    QSignalSpy menu(root, SIGNAL(menu(int)));

    // On the cover and on the title alike.
    h.click(card, QPointF(75, 100));
    h.click(card, QPointF(20, card->height() - 10));
    EXPECT_EQ(tapped.count(), 2);
    EXPECT_EQ(menu.count(), 0);

    const QPointF onCover = h.sceneRect(card).topLeft() + QPointF(75, 100);
    QTest::mouseClick(h.window(), Qt::RightButton, Qt::NoModifier, onCover.toPoint());
    h.settle();
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(tapped.count(), 2);

    card->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Menu);
    h.key(Qt::Key_Space);
    EXPECT_EQ(tapped.count(), 3);
    ASSERT_EQ(menu.count(), 2);
    EXPECT_EQ(menu.at(1).at(0).toInt(), 1);
}

TEST(MediaGridCard, KeyboardFocusRingsTheWholeCardAndAPointerFocusDoesNot)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(QByteArray(kCards).replace("%1", kLong), {}, {.size = {960, 340}});
    ASSERT_NE(root, nullptr);
    h.settle();
    QQuickItem *card = h.require(QStringLiteral("card1"));
    // The left edge between the cover (200 high) and the title: only the ring is drawn there.
    const QPoint edge = (h.sceneRect(card).topLeft() + QPointF(0, 202)).toPoint();
    const QColor ring = Palette::accentMuted.resolve(ColorScheme::light);
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor resting = h.grab().pixelColor(edge);
    ASSERT_GT(distance(resting, ring), 96);
    // The cover's own left edge: the ring is drawn over the cover, whatever its colour.
    const QPoint coverEdge = (h.sceneRect(card).topLeft() + QPointF(1, 100)).toPoint();
    const QColor coverResting = h.grab().pixelColor(coverEdge);

    card->forceActiveFocus(Qt::MouseFocusReason);
    h.settle();
    EXPECT_EQ(h.grab().pixelColor(edge), resting);

    h.require(QStringLiteral("card0"))->forceActiveFocus(Qt::MouseFocusReason);
    card->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    ASSERT_TRUE(card->property("visualFocus").toBool());
    EXPECT_LT(distance(h.grab().pixelColor(edge), ring), 24);
    EXPECT_EQ(h.grab().pixelColor(edge + QPoint(4, 0)), resting) << "a ring 2 wide";
    EXPECT_NE(h.grab().pixelColor(coverEdge), coverResting);
    EXPECT_LT(distance(h.grab().pixelColor(coverEdge), ring), 24) << "the ring over the cover";
}

// Drawn once, then again in the other scheme: every part's picture is replaced while the
// renderer still holds the batches of the first frame (the cover's bands among them).
TEST(MediaGridCard, TheFaceRecoloursWhenItsWindowsSchemeFlips)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(QByteArray(kCards).replace("%1", kLong), {}, {.size = {960, 340}}), nullptr);
    h.settle();
    QQuickItem *face = h.require(QStringLiteral("listenCardImage"));
    EXPECT_EQ(face->property("titleColor").value<QColor>(), Palette::textPrimary.resolve(ColorScheme::light));
    const QImage light = h.grab();
    h.setScheme(ColorScheme::dark);
    h.settle();
    EXPECT_EQ(face->property("titleColor").value<QColor>(), Palette::textPrimary.resolve(ColorScheme::dark));
    EXPECT_EQ(face->property("focusRingColor").value<QColor>(), Palette::accentMuted.resolve(ColorScheme::dark));
    const QImage dark = h.grab();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QRect at = h.sceneRect(h.require(QStringLiteral("card%1").arg(n))).toRect();
        EXPECT_NE(dark.copy(at), light.copy(at)) << "still drawn in the light scheme";
        EXPECT_LT(differingShare(dark, at, h.sceneRect(h.require(QStringLiteral("reference%1").arg(n))).toRect()), 0.01)
            << "drawn unlike the cover and texts in the dark scheme";
    }
}

TEST(MediaGridCard, AMarkedTitleIsTheViewsOwnTextInTheTitlesPlace)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
import QtQuick
import Quorvel
MediaGridCard {
    library: "watch"
    heading: "Café Society"
    headingHtml: "<b><font color=\"#ff0000\">Café</font></b> Society"
    caption: "2016"
}
)", {}, {.size = {150, 320}});
    ASSERT_NE(root, nullptr);
    h.settle();
    QQuickItem *marked = h.require(QStringLiteral("watchCardTitle"));
    QQuickItem *face = h.require(QStringLiteral("watchCardImage"));
    EXPECT_EQ(marked->property("text").toString(), root->property("headingHtml").toString());
    EXPECT_EQ(h.sceneRect(marked).top(), 200 + 4);
    EXPECT_EQ(face->property("titleHeight").toReal(), marked->implicitHeight());
    EXPECT_GT(root->implicitHeight(), 200 + 4 + marked->implicitHeight()) << "the caption below the marked title";
    // The keyword cleared: the face's own title again.
    root->setProperty("headingHtml", QString());
    h.settle();
    EXPECT_FALSE(marked->isVisible());
    EXPECT_EQ(face->property("titleRoom").toReal(), -1);
}

// The play picture and the title's tooltip show while the pointer is over the card: made as it
// comes over, not with the card, and let go as it leaves.
TEST(MediaGridCard, ThePointerOverTheCardShowsThePlayPictureWhileThere)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
import QtQuick
import Quorvel
Row {
    spacing: 20
    // Where the pointer rests when the window opens.
    Item { width: 40; height: 40 }
    MediaGridCard { objectName: "first"; library: "listen"; heading: "晴天"; caption: "周杰伦" }
    MediaGridCard { objectName: "second"; library: "watch"; heading: "Café Society" }
}
)", {}, {.size = {460, 320}});
    ASSERT_NE(root, nullptr);
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("listenHoverPlay")), nullptr);
    EXPECT_EQ(h.item(QStringLiteral("watchHoverPlay")), nullptr);

    h.hover(h.require(QStringLiteral("first")));
    QQuickItem *play = h.require(QStringLiteral("listenHoverPlay"));
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(h.sceneRect(play).topLeft(), h.sceneRect(h.require(QStringLiteral("first"))).topLeft());
    EXPECT_EQ(play->height(), 200) << "over the cover";
    EXPECT_EQ(h.item(QStringLiteral("watchHoverPlay")), nullptr) << "only the card under the pointer";

    h.hover(h.require(QStringLiteral("second")));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("listenHoverPlay")), nullptr);
    EXPECT_TRUE(h.require(QStringLiteral("watchHoverPlay"))->isVisible());
    h.unhover();
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("watchHoverPlay")), nullptr);
}

// A cover that arrives after the card was first drawn takes the placeholder's place, cut to the
// card as the cover item cuts it; the badges stay over it.
TEST(MediaGridCard, ACoverArrivingLaterShowsAsTheCoverItemShowsIt)
{
    ThumbnailCache::clear();
    // Not 3:4, so that it is cut; two colours, so that a wrong cut shows.
    QImage picture(120, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(74, 144, 217));
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 120; ++y)
            picture.setPixelColor(x, y, QColor(245, 166, 35));
    const QUrl url(QStringLiteral("https://thumb.zarnimg.example/cover/card.jpg"));
    ThumbnailCache::store(ThumbnailCache::key(url), picture);
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
import QtQuick
import Quorvel
Row {
    property url cover
    spacing: 20
    MediaGridCard {
        objectName: "card"
        library: "listen"
        hoverEnabled: false
        cardWidth: 150
        heading: "晴天"
        isCollection: true
        duration: "03:25"
        coverSource: parent.cover
    }
    MediaCardCover { objectName: "reference"; library: "listen"; fixedWidth: 150; isCollection: true; durationText: "03:25"; coverUrl: parent.cover }
}
)", {}, {.size = {340, 300}});
    ASSERT_NE(root, nullptr);
    h.settle();
    const QRect at = h.sceneRect(h.require(QStringLiteral("card"))).toRect();
    const QRect cover(at.topLeft(), QSize(150, 200));
    const QImage placeholder = h.grab().copy(cover);

    root->setProperty("cover", url);
    h.settle();
    const QImage shown = h.grab();
    const QRect like(h.sceneRect(h.require(QStringLiteral("reference"))).toRect().topLeft(), QSize(150, 200));
    EXPECT_NE(shown.copy(cover), placeholder) << "the cover did not replace the placeholder";
    EXPECT_LT(differingShare(shown, cover, like), 0.01) << "drawn unlike the cover item";
    // The left of the picture (orange) and its right (blue), cut as the cover cuts it.
    EXPECT_EQ(shown.pixelColor(cover.topLeft() + QPoint(10, 100)), QColor(245, 166, 35));
    EXPECT_EQ(shown.pixelColor(cover.topLeft() + QPoint(140, 100)), QColor(74, 144, 217));
    ThumbnailCache::clear();
}

} // namespace
} // namespace quorvel::test
