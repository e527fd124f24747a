// RowText inside a RowCanvas draws and sizes as a plain Text does, one line or wrapped: the
// lists' rows swap one for the other without a pixel changing. RowBox and CachedThumbImage draw
// into the canvas as a Rectangle and the picture's own item would.
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::waitUntil;

namespace {

// A Text over the left half, the same RowText over the right half, each 300 wide.
const QByteArray kPair = R"(
    import QtQuick
    import Quorvel
    Item {
        id: root
        property string text
        property int elide: Text.ElideNone
        property int alignment: Text.AlignLeft
        property real textWidth: 300
        property real size: 13
        property real textTop: 10
        property int wrap: Text.NoWrap
        property int lines: 2147483647
        implicitWidth: 600
        implicitHeight: 60
        Rectangle {
            width: 300; height: 60
            color: Colors.windowBackground
            Text {
                objectName: "text"
                x: 4; y: root.textTop; width: root.textWidth
                text: root.text; textFormat: Text.PlainText; elide: root.elide; horizontalAlignment: root.alignment
                wrapMode: root.wrap; maximumLineCount: root.lines
                color: Colors.textPrimary; FontScaled.size: root.size
            }
        }
        RowCanvas {
            x: 300; width: 300; height: 60
            fill: Colors.windowBackground
            Item {
                y: root.textTop
                RowText {
                    objectName: "rowText"
                    x: 4; width: root.textWidth
                    text: root.text; elide: root.elide; horizontalAlignment: root.alignment
                    wrapMode: root.wrap; maximumLineCount: root.lines
                    color: Colors.textPrimary; FontScaled.size: root.size
                }
            }
        }
    })";

// One text with the layout it is given in both halves. The enums are plain ints because they are
// written to int properties of the QML root; Qt's values are the ones that QML's Text uses for
// elide, alignment and wrapping. The last two members default to a single unwrapped line with no
// limit, INT_MAX being the 2147483647 that the QML starts with, so most rows leave them out.
struct Case {
    const char *text;
    int elide;
    int alignment;
    double width;
    double size;
    double top;
    int level;
    const char *language;
    int wrap = QTextOption::NoWrap;
    int lines = INT_MAX;
};

TEST(RowCanvas, TextsDrawAndSizeAsText)
{
    // The rows cross elision on each side, alignment, wrapping, font level and language. Tops of
    // 10.5 and 7.25 put a text between two pixels, where a canvas that rounds differently from
    // Text would show it. The empty text is there for its size: it has nothing to draw, yet its
    // implicit height must still be that of a Text.
    const Case cases[] = {
        {"回收 12.txt", Qt::ElideNone, Qt::AlignLeft, 300, 13, 10, 1, "zh-Hans"},
        {"回收 12.txt", Qt::ElideNone, Qt::AlignLeft, 300, 13, 10, 4, "zh-Hans"},
        {"Some.Release.Name.2160p.mkv", Qt::ElideNone, Qt::AlignLeft, 300, 11, 10.5, 4, "en"},
        {"下载任务 7 Some.Release.Name.2160p.with.a.much.longer.tail.mkv", Qt::ElideMiddle, Qt::AlignLeft, 220, 13, 7.25, 1, "en"},
        {"下载任务 7 Some.Release.Name.2160p.with.a.much.longer.tail.mkv", Qt::ElideMiddle, Qt::AlignLeft, 220, 13, 7, 4, "zh-Hans"},
        {"资料 9 Release.Notes.pdf · 12.5MB · 2023-11-14 22:13", Qt::ElideRight, Qt::AlignLeft, 150, 10, 12, 4, "en"},
        {"文档 Documents/归档/2023", Qt::ElideLeft, Qt::AlignLeft, 90, 12, 12, 1, "zh-Hans"},
        {"暂停", Qt::ElideNone, Qt::AlignHCenter, 80, 11, 12, 4, "zh-Hans"},
        {"1.25MB/s  45%", Qt::ElideNone, Qt::AlignRight, 120, 11, 12, 1, "en"},
        {"", Qt::ElideRight, Qt::AlignLeft, 120, 11, 12, 1, "en"},
        // The playlist's names: wrapped anywhere into two lines, the second one elided.
        {"第 12 集 The.Long.Road.Home.2160p.with.a.much.longer.tail.mkv", Qt::ElideRight, Qt::AlignLeft, 200, 12, 3, 1,
         "zh-Hans", QTextOption::WrapAnywhere, 2},
        {"第 12 集 The.Long.Road.Home.2160p.with.a.much.longer.tail.mkv", Qt::ElideRight, Qt::AlignLeft, 200, 12, 3, 4,
         "en", QTextOption::WrapAnywhere, 2},
        {"第 3 集 Short.mkv", Qt::ElideRight, Qt::AlignLeft, 200, 12, 10, 4, "zh-Hans", QTextOption::WrapAnywhere, 2},
        {"第 12 集 The.Long.Road.Home.2160p.mkv", Qt::ElideNone, Qt::AlignLeft, 120, 12, 3, 1, "en", QTextOption::WrapAnywhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.language);
        // Font level and language are handed over when the screen is loaded, so each case loads
        // its own, and no layout is carried over from the case before.
        ScreenHarness h;
        ScreenOptions options;
        options.fontLevel = c.level;
        options.language = QString::fromLatin1(c.language);
        QQuickItem *root = h.loadQml(kPair, {}, options);
        ASSERT_NE(root, nullptr);
        root->setProperty("text", QString::fromUtf8(c.text));
        root->setProperty("elide", c.elide);
        root->setProperty("alignment", c.alignment);
        root->setProperty("textWidth", c.width);
        root->setProperty("size", c.size);
        root->setProperty("textTop", c.top);
        root->setProperty("wrap", c.wrap);
        root->setProperty("lines", c.lines);
        // All eight properties are set before the layout settles, so the sizes and the picture
        // below belong to the complete case and not to a mixture with the defaults.
        h.settle();
        QQuickItem *text = h.require(QStringLiteral("text"));
        QQuickItem *rowText = h.require(QStringLiteral("rowText"));
        EXPECT_EQ(rowText->implicitWidth(), text->implicitWidth());
        EXPECT_EQ(rowText->implicitHeight(), text->implicitHeight());
        // The content width is that of the text as laid out, after eliding or wrapping, while the
        // implicit width is what the text would like to have. A RowText could match in one and
        // miss in the other, so both are compared.
        EXPECT_EQ(rowText->property("contentWidth").toReal(), text->property("contentWidth").toReal());
        const QImage image = h.grab();
        // The Text has the columns 0 to 299 and the canvas the columns 300 to 599. Both place the
        // text 4 from their own left edge, so the two cut-outs should match pixel for pixel.
        const QImage left = image.copy(0, 0, 300, 60), right = image.copy(300, 0, 300, 60);
        EXPECT_TRUE(left == right) << "the halves differ";
    }
}

// The canvas repaints when a text changes, moves with the items around it or is hidden.
TEST(RowCanvas, RepaintsWhatChanged)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(kPair);
    ASSERT_NE(root, nullptr);
    root->setProperty("text", QStringLiteral("first"));
    h.settle();
    const QImage first = h.grab().copy(300, 0, 300, 60);
    root->setProperty("text", QStringLiteral("second"));
    h.settle();
    QImage image = h.grab();
    // Two checks are needed: the canvas must differ from its earlier picture, and it must have
    // become what the Text shows. The second alone would not say that the first text had ever been
    // drawn.
    EXPECT_NE(image.copy(300, 0, 300, 60), first);
    EXPECT_EQ(image.copy(300, 0, 300, 60), image.copy(0, 0, 300, 60));
    // On the canvas side this moves the Item around the RowText, whose own position stays the
    // same. The canvas therefore has to notice a change in a parent of the text, not just in the
    // text.
    root->setProperty("textTop", 30);
    h.settle();
    image = h.grab();
    EXPECT_EQ(image.copy(300, 0, 300, 60), image.copy(0, 0, 300, 60)) << "moved with the item around it";
    // With both hidden, the left half is bare background. The canvas must match it, which means
    // wiping the old text and still painting its fill.
    h.require(QStringLiteral("rowText"))->setVisible(false);
    h.require(QStringLiteral("text"))->setVisible(false);
    h.settle();
    image = h.grab();
    EXPECT_EQ(image.copy(300, 0, 300, 60), image.copy(0, 0, 300, 60)) << "hidden";
}

// A pane, a bar and a cover drawn by the canvas, beside the same as ordinary items; the canvas
// paints anew when the cover arrives.
TEST(RowCanvas, BoxesAndCoversDrawAsTheirItems)
{
    // The cache is reached through static calls and so is shared by the tests of this process. A
    // cover left in it under the same key would spoil the comparison without the picture.
    ThumbnailCache::clear();
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 40, 40));
    // The left half stays red and the right half, columns 20 to 39, turns blue, so a cover that is
    // mirrored, shifted or cropped differently from its twin shows up in the comparison.
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            picture.setPixelColor(x, y, QColor(40, 40, 200));
    const QUrl url(QStringLiteral("https://thumb.zarnimg.example/cover/canvas.png"));
    ScreenHarness h;
    // Both halves stack a box, a cover and a bar, in that order, so the bar lies over the foot of
    // the cover. The left one puts its bar at y 52; the right one anchors it to the bottom of an
    // item at y 5 that is 50 high, which comes to the same: 5 + 50 - 3 = 52.
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Item {
            property url cover
            property int token
            implicitWidth: 400
            implicitHeight: 60
            Rectangle {
                width: 200; height: 60
                color: Colors.windowBackground
                Rectangle { x: 10; y: 5; width: 90; height: 50; color: "#303030" }
                CachedThumbImage { x: 10; y: 5; width: 90; height: 50; url: parent.parent.cover; reloadToken: parent.parent.token }
                Rectangle { x: 10; y: 52; width: 45; height: 3; color: Colors.accent }
            }
            RowCanvas {
                x: 200; width: 200; height: 60
                fill: Colors.windowBackground
                Item {
                    x: 10; y: 5; width: 90; height: 50
                    RowBox { anchors.fill: parent; color: "#303030" }
                    CachedThumbImage { objectName: "canvasCover"; anchors.fill: parent; url: parent.parent.parent.cover; reloadToken: parent.parent.parent.token }
                    RowBox { anchors.bottom: parent.bottom; width: 45; height: 3; color: Colors.accent }
                }
            }
        })");
    ASSERT_NE(root, nullptr);
    // The canvas paints in a frame of its own after its items change: each comparison waits for
    // the two halves to agree (a canvas that never paints anew fails the wait).
    QImage image;
    // The last grab is kept in image, so the pixel read after a successful wait comes from the
    // very frame in which the halves agreed.
    const auto halvesAgree = [&] {
        image = h.grab();
        return image.copy(200, 0, 200, 60) == image.copy(0, 0, 200, 60);
    };
    root->setProperty("cover", url);
    h.settle();
    EXPECT_TRUE(waitUntil(halvesAgree)) << "without the picture";
    ThumbnailCache::store(ThumbnailCache::key(url), picture);
    // The url is the same as before, so its binding has nothing new to tell the covers. The token
    // going from 0 to 1 is what reaches them now that the picture is in the cache.
    root->setProperty("token", 1);
    h.settle();
    // Without this the wait below could pass with no picture at all, since two halves that both
    // lack it agree as well.
    ASSERT_TRUE(h.require(QStringLiteral("canvasCover"))->property("hasImage").toBool());
    EXPECT_TRUE(waitUntil(halvesAgree)) << "with the picture";
    // The cover on the canvas runs from x 210 to 300. The point at 230 is left of its middle at
    // 255, so it lies in the red half, well away from the seam where the two colours could blend.
    EXPECT_EQ(image.pixelColor(230, 20), QColor(200, 40, 40));
    ThumbnailCache::clear();
}

} // namespace

