// The cover grid's cell draws its cover and its name as the cover's own item and a Text of one
// line cut in the middle would: the grid swaps one for the other without a pixel changing. Its
// rarer parts are an overlay made only while the cell shows one of them. Beside it, what Qt 6.4's
// grids do with the cells they scroll out.
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QImage>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

// The items the grid drew before over the left half, the cell over the right half.
const QByteArray kPair = R"(
    import QtQuick
    import Quorvel
    Item {
        id: root
        property string name
        property fileThumb thumb
        property url cover
        implicitWidth: 264
        implicitHeight: 134
        Rectangle {
            width: 132; height: 134
            color: Colors.windowBackground
            CachedThumbImage {
                objectName: "itemCover"
                x: Math.round((132 - 84) / 2); width: 84; height: 84
                url: root.cover
            }
            Text {
                y: 84 + 6; width: 132
                text: root.name; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter; elide: Text.ElideMiddle; maximumLineCount: 1
                color: Colors.textPrimary; FontScaled.size: 11
            }
        }
        Rectangle {
            x: 132; width: 132; height: 134
            color: Colors.windowBackground
            CoverGridCell {
                objectName: "cell"
                width: 132; height: 134
                thumb: root.thumb
                nameTop: 84 + 6
                fill: Colors.windowBackground
                text: root.name
                color: Colors.textPrimary
                FontScaled.size: 11
            }
        }
    })";

FileThumb plainCover(const QUrl &url)
{
    FileThumb thumb;
    thumb.side = 84;
    thumb.content = FileThumb::Content::fileCover;
    thumb.coverUrl = url;
    return thumb;
}

TEST(CoverGridCell, DrawsAsTheCoverAndTextItDrawsFor)
{
    ThumbnailCache::clear();
    // Not square, so that the cover is cut to its cell as the cover item cuts it.
    QImage picture(120, 84, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(74, 144, 217));
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 84; ++y)
            picture.setPixelColor(x, y, QColor(245, 166, 35));
    const QUrl url(QStringLiteral("https://thumb.zarnimg.example/cover/cell.jpg"));
    ThumbnailCache::store(ThumbnailCache::key(url), picture);
    struct Case {
        const char *name;
        int level;
        const char *language;
        ColorScheme scheme;
    };
    // The same names again in the other scheme: a name drawn once is kept for its look only.
    const Case cases[] = {
        {"IMG_0001.jpg", 1, "zh-Hans", ColorScheme::light},
        {"IMG_0001.jpg", 4, "en", ColorScheme::light},
        {"假期 Holiday in the mountains 2023-08-14 sunrise.jpg", 1, "zh-Hans", ColorScheme::light},
        {"假期 Holiday in the mountains 2023-08-14 sunrise.jpg", 4, "en", ColorScheme::light},
        {"", 1, "en", ColorScheme::light},
        {"IMG_0001.jpg", 1, "zh-Hans", ColorScheme::dark},
        {"假期 Holiday in the mountains 2023-08-14 sunrise.jpg", 4, "en", ColorScheme::dark},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.scheme == ColorScheme::dark ? "dark" : "light");
        ScreenHarness h;
        ScreenOptions options;
        options.fontLevel = c.level;
        options.language = QString::fromLatin1(c.language);
        options.scheme = c.scheme;
        QQuickItem *root = h.loadQml(kPair, {}, options);
        ASSERT_NE(root, nullptr);
        root->setProperty("name", QString::fromUtf8(c.name));
        root->setProperty("cover", url);
        root->setProperty("thumb", QVariant::fromValue(plainCover(url)));
        h.settle();
        QQuickItem *cell = h.require(QStringLiteral("cell"));
        EXPECT_TRUE(cell->property("plainCover").toBool());
        EXPECT_TRUE(cell->property("hasImage").toBool()) << "a cached cover shows at once";
        const QImage image = h.grab();
        EXPECT_TRUE(image.copy(0, 0, 132, 134) == image.copy(132, 0, 132, 134)) << "the halves differ";
    }
    ThumbnailCache::clear();
}

// A grid's cells take their look from one CoverGridLook and follow it: switching the scheme
// while the cell is shown redraws its name and fill in the new colours, as the Text beside it.
TEST(CoverGridCell, TakesItsLookFromTheGridAndFollowsIt)
{
    ThumbnailCache::clear();
    QImage picture(84, 84, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(74, 144, 217));
    const QUrl url(QStringLiteral("https://thumb.zarnimg.example/cover/look.jpg"));
    ThumbnailCache::store(ThumbnailCache::key(url), picture);
    QByteArray withLook = kPair;
    withLook.replace(R"(nameTop: 84 + 6
                fill: Colors.windowBackground
                text: root.name
                color: Colors.textPrimary
                FontScaled.size: 11)",
                     R"(look: CoverGridLook {
                    nameTop: 84 + 6
                    fill: Colors.windowBackground
                    color: Colors.textPrimary
                    FontScaled.size: 11
                }
                text: root.name)");
    ASSERT_NE(withLook, kPair);
    for (const int level : {1, 4}) {
        SCOPED_TRACE(level);
        ScreenHarness h;
        ScreenOptions options;
        options.fontLevel = level;
        QQuickItem *root = h.loadQml(withLook, {}, options);
        ASSERT_NE(root, nullptr);
        root->setProperty("name", QStringLiteral("假期 Holiday in the mountains 2023-08-14 sunrise.jpg"));
        root->setProperty("cover", url);
        root->setProperty("thumb", QVariant::fromValue(plainCover(url)));
        h.settle();
        QImage image = h.grab();
        EXPECT_TRUE(image.copy(0, 0, 132, 134) == image.copy(132, 0, 132, 134)) << "the halves differ (light)";
        h.setScheme(ColorScheme::dark);
        h.settle();
        image = h.grab();
        EXPECT_TRUE(image.copy(0, 0, 132, 134) == image.copy(132, 0, 132, 134)) << "the halves differ (dark)";
    }
    ThumbnailCache::clear();
}

// A cover with badges or a pin is not the cell's to draw: it draws the name alone and loads
// nothing, and the grid shows the full thumbnail instead.
TEST(CoverGridCell, LeavesBadgedAndOtherThumbnailsToTheGrid)
{
    ThumbnailCache::clear();
    const QUrl url(QStringLiteral("https://thumb.zarnimg.example/cover/badged.jpg"));
    QImage picture(84, 84, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    ThumbnailCache::store(ThumbnailCache::key(url), picture);
    FileThumb video = plainCover(url);
    video.durationText = QStringLiteral("01:02");
    FileThumb pinned = plainCover(url);
    pinned.pinned = true;
    FileThumb icon;
    icon.side = 84;
    icon.assetName = QStringLiteral("file_image");
    for (const FileThumb &thumb : {video, pinned, icon}) {
        ScreenHarness h;
        QQuickItem *root = h.loadQml(kPair);
        ASSERT_NE(root, nullptr);
        root->setProperty("thumb", QVariant::fromValue(thumb));
        h.settle();
        QQuickItem *cell = h.require(QStringLiteral("cell"));
        EXPECT_FALSE(cell->property("plainCover").toBool());
        EXPECT_FALSE(cell->property("hasImage").toBool());
        const QImage image = h.grab();
        EXPECT_EQ(image.pixelColor(132 + 66, 42), image.pixelColor(66, 42)) << "no cover drawn";
    }
    ThumbnailCache::clear();
}

// The grid makes a cell with its entry's thumbnail already given and shows a placeholder while
// `hasImage` is false: a cover the cache has is there from the cell's first bindings on, so no
// placeholder is ever made for it, while one the cache lacks gets it.
TEST(CoverGridCell, MakesNoPlaceholderForACachedCover)
{
    ThumbnailCache::clear();
    const QUrl cached(QStringLiteral("https://thumb.zarnimg.example/cover/cached.jpg"));
    QImage picture(84, 84, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    ThumbnailCache::store(ThumbnailCache::key(cached), picture);
    const QByteArray qml = R"(
        import QtQuick
        import Quorvel
        Item {
            id: root
            required property fileThumb thumb
            property int placeholders: 0
            implicitWidth: 132
            implicitHeight: 134
            CoverGridCell {
                id: cell
                objectName: "cell"
                width: 132; height: 134
                thumb: root.thumb
                Loader {
                    active: !cell.hasImage
                    sourceComponent: Item { Component.onCompleted: root.placeholders += 1 }
                }
            }
        })";
    struct Case {
        const char *url;
        bool hasImage;
        int placeholders;
    };
    const Case cases[] = {
        {"https://thumb.zarnimg.example/cover/cached.jpg", true, 0},
        // Under "err", so that no fetch of it can succeed while the view is checked.
        {"https://thumb.zarnimg.example/err/never-stored.jpg", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ScreenHarness h;
        QQuickItem *root = h.loadQml(qml, {{QStringLiteral("thumb"), QVariant::fromValue(plainCover(QUrl(QString::fromLatin1(c.url))))}});
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(h.require(QStringLiteral("cell"))->property("hasImage").toBool(), c.hasImage);
        EXPECT_EQ(root->property("placeholders").toInt(), c.placeholders);
    }
    ThumbnailCache::clear();
}

// The overlay is made from its component when it is to show, with the cell as its `cell`, above
// what the cell draws, and goes when it is no longer to show: a plain cell has no item of its own.
TEST(CoverGridCell, MakesItsOverlayOnlyWhileItShows)
{
    const QByteArray qml = R"(
        import QtQuick
        import Quorvel
        Item {
            id: root
            property bool shown: false
            property int made: 0
            implicitWidth: 132
            implicitHeight: 134
            Component {
                id: ring
                Rectangle {
                    required property var cell
                    objectName: "ring"
                    width: cell.width; height: cell.height
                    color: cell.selected ? "red" : "blue"
                    Component.onCompleted: root.made += 1
                }
            }
            CoverGridCell {
                objectName: "cell"
                width: 132; height: 134
                look: CoverGridLook { overlay: ring }
                overlayShown: root.shown
            }
        })";
    ScreenHarness h;
    QQuickItem *root = h.loadQml(qml);
    ASSERT_NE(root, nullptr);
    QQuickItem *cell = h.require(QStringLiteral("cell"));
    EXPECT_EQ(cell->property("overlayItem").value<QQuickItem *>(), nullptr);
    EXPECT_EQ(root->property("made").toInt(), 0) << "nothing made for a cell that shows no overlay";

    struct Step {
        bool shown;
        bool selected;
        const char *color; // of the overlay, when there is one
        int made;
    };
    const Step steps[] = {
        {true, false, "#0000ff", 1},
        {true, true, "#ff0000", 1}, // the overlay follows the cell, not made again
        {false, true, nullptr, 1},
        {true, true, "#ff0000", 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "shown " << step.shown << " selected " << step.selected);
        root->setProperty("shown", step.shown);
        cell->setProperty("selected", step.selected);
        h.settle();
        auto *overlay = cell->property("overlayItem").value<QQuickItem *>();
        EXPECT_EQ(root->property("made").toInt(), step.made);
        if (!step.color) {
            EXPECT_EQ(overlay, nullptr);
            EXPECT_EQ(h.item(QStringLiteral("ring")), nullptr) << "the overlay is destroyed";
            continue;
        }
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->parentItem(), cell);
        EXPECT_EQ(overlay->size(), cell->size());
        EXPECT_EQ(overlay->property("color").value<QColor>(), QColor(QString::fromLatin1(step.color)));
        EXPECT_EQ(h.grab().pixelColor(66, 120), QColor(QString::fromLatin1(step.color))) << "drawn above the cell";
    }
}

// What `reuseItems` does under Qt 6.4 as a view scrolls one row at a time (as flicking moves
// it): a ListView pools the rows that leave and gives them to the rows that come in, while a
// GridView releases its cells with the pool unused and makes every incoming cell anew. The
// program's grids set it all the same (a later Qt's grid takes it up); until then their cells
// are made cheap to build instead (the overlay above), as their scroll benchmarks measure.
TEST(GridCellReuse, UnderQt64AListViewReusesItsRowsAndAGridViewMakesItsCellsAnew)
{
    if (QLibraryInfo::version() >= QVersionNumber(6, 5))
        GTEST_SKIP() << "the rules of Qt 6.4's views";
    ScreenHarness h;
    h.loadQml(R"(
        import QtQuick
        Item {
            implicitWidth: 800
            implicitHeight: 400
            component Counted: QtObject {
                property int made: 0
                property int pooled: 0
                property int reused: 0
            }
            Counted { id: listCount; objectName: "listCount" }
            Counted { id: gridCount; objectName: "gridCount" }
            ListView {
                objectName: "list"
                width: 400; height: 400
                reuseItems: true
                model: 1000
                delegate: Rectangle {
                    required property int index
                    width: 400; height: 100
                    Component.onCompleted: ++listCount.made
                    ListView.onPooled: ++listCount.pooled
                    ListView.onReused: ++listCount.reused
                }
            }
            GridView {
                objectName: "grid"
                x: 400; width: 400; height: 400
                cellWidth: 100; cellHeight: 100
                reuseItems: true
                model: 4000
                delegate: Rectangle {
                    required property int index
                    width: 100; height: 100
                    Component.onCompleted: ++gridCount.made
                    GridView.onPooled: ++gridCount.pooled
                    GridView.onReused: ++gridCount.reused
                }
            }
        })");
    // The counters are not items: found among the root's children.
    QObject *listCount = h.root()->findChild<QObject *>(QStringLiteral("listCount"));
    QObject *gridCount = h.root()->findChild<QObject *>(QStringLiteral("gridCount"));
    ASSERT_TRUE(listCount && gridCount);
    const int listMadeAtOpen = listCount->property("made").toInt();
    const int gridMadeAtOpen = gridCount->property("made").toInt();
    constexpr int kRows = 20;
    for (int row = 1; row <= kRows; ++row) {
        h.require(QStringLiteral("list"))->setProperty("contentY", row * 100);
        h.require(QStringLiteral("grid"))->setProperty("contentY", row * 100);
        h.settle();
    }
    // The list: rows that left came back as the rows that entered.
    EXPECT_GT(listCount->property("reused").toInt(), kRows / 2);
    EXPECT_LT(listCount->property("made").toInt() - listMadeAtOpen, kRows / 2);
    // The grid: each of the 20 rows of 4 cells made anew, none pooled.
    EXPECT_EQ(gridCount->property("pooled").toInt(), 0);
    EXPECT_EQ(gridCount->property("reused").toInt(), 0);
    EXPECT_GE(gridCount->property("made").toInt() - gridMadeAtOpen, kRows * 4);
}

} // namespace
