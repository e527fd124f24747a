/*
 * Checks the icon set from its names down to the pixels: raw asset names map to enum values and
 * back, their paths lead to valid SVGs, and IconRenderer draws these at a given size and tint. The
 * QML tests load ClientIcon, SystemSymbol and BundleImage in a ScreenHarness and read colours from
 * a grab of the scene, while others ask the renderer or clientIconImage directly.
 * IconRenderer::shared() is common state, with its bundle roots, load count and kept images, so a
 * test that changes the roots sets them again at its end.
 */
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/QtPrinters.h"

#include "Quorvel/foundation/components/Icons.h"
#include "Quorvel/foundation/ui/ClientIconAsset.h"
#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

// The colours an image is drawn in: every visible pixel's colour, alpha aside.
QSet<QRgb> visibleColours(const QImage &image, const QRect &area)
{
    // A set, because the tests ask which colours occur and not how often.
    QSet<QRgb> colours;
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence the
    // <=. The area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            // Only fully opaque pixels count. In an icon on a transparent ground this leaves out
            // the soft edges; in a grab of an opaque window the edges are blended with the
            // background and do count.
            if (c.alpha() == 255)
                colours.insert(c.rgb());
        }
    }
    return colours;
}

} // namespace

// Goes through the whole list for the prefix and the round trip from asset to raw name and back,
// then pins chosen names exactly.
TEST(ClientIconAsset, RawValuesFollowTheSnakeCaseRuleButForFiveAssets)
{
    const auto &all = allClientIconAssets();
    QSet<QString> raws;
    for (ClientIconAsset asset : all) {
        const QString raw = toRaw(asset);
        EXPECT_TRUE(raw.startsWith(QStringLiteral("client_"))) << raw.toStdString();
        raws.insert(raw);
        EXPECT_EQ(clientIconAssetFromRaw(raw), asset) << raw.toStdString();
    }
    // The set drops duplicates, so this holds only if the names are all different and as many as
    // the count says.
    EXPECT_EQ(raws.size(), kClientIconAssetCount);

    // The first six follow the rule: a capital starts a new word after an underscore, and the
    // trailing underscore of delete_ is dropped. The last five are the exceptions, and their
    // spelling must be kept letter for letter, since the raw name is also what the icon's path is
    // built from.
    const std::pair<ClientIconAsset, const char *> examples[] = {
        {ClientIconAsset::add, "client_add"},
        {ClientIconAsset::addCircle, "client_add_circle"},
        {ClientIconAsset::videoDanmuOff, "client_video_danmu_off"},
        {ClientIconAsset::delete_, "client_delete"},
        {ClientIconAsset::statusOffLine, "client_status_off_line"},
        {ClientIconAsset::zoomOut, "client_zoom_out"},
        {ClientIconAsset::audioMusicSingleCycleGrey, "client_audio_music_single_cycle_greya"},
        {ClientIconAsset::originalImage, "client_orginal_image"},
        {ClientIconAsset::sortAscending, "client_sort1"},
        {ClientIconAsset::sortDescending, "client_sort2"},
        {ClientIconAsset::fileIcon, "client_file"},
    };
    for (const auto &[asset, raw] : examples)
        EXPECT_EQ(toRaw(asset), QString::fromLatin1(raw));

    // Assets that are not templates keep their own colours. The comparison is ordered, so the
    // expected list must follow the order of allClientIconAssets().
    QList<ClientIconAsset> coloured;
    for (ClientIconAsset asset : all) {
        if (!isTemplate(asset))
            coloured << asset;
    }
    EXPECT_EQ(coloured, (QList<ClientIconAsset>{ClientIconAsset::audioAlbumCover, ClientIconAsset::audioPause,
                                                ClientIconAsset::audioPlay, ClientIconAsset::bookmarkCancel,
                                                ClientIconAsset::musicStarred, ClientIconAsset::noContent}));

    // Matching is exact: a wrong capital, a missing prefix, a trailing space and the empty text
    // give no asset. Neither do the names the rule would have made for the exceptions, such as
    // client_sort_ascending.
    for (const char *text : {"client_original_image", "Client_add", "client_Add", "add", "client_add ", "", "client_sort_ascending",
                             "client_audio_music_single_cycle_grey", "client_file_icon"})
        EXPECT_EQ(clientIconAssetFromRaw(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(ClientIconAsset, EveryAssetSymbolAndBundleImageHasADrawableSvg)
{
    // Gathers paths from three sources before checking them alike: client assets by raw name,
    // system symbols under the prefix "symbol.", and bundle images by file name. A new bundle
    // image has to be added to the list by hand to be checked here.
    QStringList names;
    for (ClientIconAsset asset : allClientIconAssets())
        names << IconRenderer::iconPath(toRaw(asset));
    for (const QString &symbol : Icons::systemSymbols())
        names << IconRenderer::iconPath(QStringLiteral("symbol.") + symbol);
    for (const char *image : {"zarnlogo", "empty_state", "menubar_zarn_icon", "file_filter_az", "file_filter_new",
                              "file_filter_big", "file_filter_za", "file_filter_old", "file_filter_small",
                              "file_filter_all", "file_filter_video", "file_filter_audio", "file_filter_photo",
                              "file_filter_doc", "file_filter_app", "file_filter_zip", "file_filter_book",
                              "file_filter_other"})
        names << QStringLiteral(":/images/%1.svg").arg(QLatin1String(image));
    for (const QString &path : names) {
        // A file that is missing or cannot be parsed makes the renderer invalid. The view box is
        // checked apart, because a valid SVG with an empty one has no area to scale into an icon.
        QSvgRenderer svg(path);
        EXPECT_TRUE(svg.isValid()) << path.toStdString();
        EXPECT_FALSE(svg.viewBoxF().isEmpty()) << path.toStdString();
    }
    EXPECT_EQ(IconRenderer::shared().naturalSize(QStringLiteral(":/images/empty_state.svg")), QSizeF(187, 109));
}

// Entries that stand side by side in one menu are told apart by their icons too.
TEST(ClientIconAsset, NeighbouringMenuEntriesHaveTheirOwnPictures)
{
    // EXPECT is used because ASSERT returns without a value and would not compile in a lambda that
    // returns one. A file that cannot be opened is reported and read as empty.
    const auto bytes = [](const char *asset) {
        QFile file(IconRenderer::iconPath(QLatin1String(asset)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << asset;
        return file.readAll();
    };
    EXPECT_NE(bytes("client_move"), bytes("client_move_to")) << "移动到… and 复制到…";
}

TEST(ClientIconAsset, ImagesAreFreshCopiesAtTheAskedSizeAndSayWhetherTheyAreTemplates)
{
    const auto play = clientIconImage(ClientIconAsset::play, 24, QStringLiteral("播放"));
    const auto coloured = clientIconImage(ClientIconAsset::audioPlay, 20);
    // Both results may be empty, so they are checked before the members are read.
    ASSERT_TRUE(play && coloured);
    EXPECT_TRUE(play->isTemplate);
    EXPECT_FALSE(coloured->isTemplate);
    EXPECT_EQ(play->image.size(), QSize(24, 24));
    EXPECT_EQ(coloured->image.size(), QSize(20, 20));
    // The description travels inside the image as its "Description" text; the call without one
    // leaves that text empty.
    EXPECT_EQ(play->image.text(QStringLiteral("Description")), QStringLiteral("播放"));
    EXPECT_TRUE(coloured->image.text(QStringLiteral("Description")).isEmpty());
    // Templates are drawn in black alone, so the tint can be put on later; the coloured asset
    // below keeps its blue.
    EXPECT_EQ(visibleColours(play->image, play->image.rect()), QSet<QRgb>{qRgb(0, 0, 0)}) << "a template is its shape";
    EXPECT_TRUE(visibleColours(coloured->image, coloured->image.rect()).contains(qRgb(0x27, 0x77, 0xF8)));

    auto again = clientIconImage(ClientIconAsset::play, 24);
    ASSERT_TRUE(again);
    // The second image is painted over in full; if the two shared their pixels, the first one's
    // corner would turn red as well.
    again->image.fill(Qt::red);
    EXPECT_NE(play->image.pixelColor(0, 0), QColor(Qt::red)) << "each call makes its own image";
}

// Both ClientIcons are given the same red, so the only difference between them is whether the
// asset is a template.
TEST(ClientIcon, TemplatesTakeTheTintAndColouredAssetsKeepTheirColours)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Row {
            ClientIcon { objectName: "template"; asset: "client_add"; size: 32; color: "#FF0000" }
            ClientIcon { objectName: "coloured"; asset: "client_audio_play"; size: 32; color: "#FF0000" }
            SystemSymbol { objectName: "symbol"; name: "checkmark.circle.fill"; size: 24; color: Colors.success }
        })");
    ASSERT_NE(root, nullptr);
    const QImage shot = h.grab();
    // Scene rectangles serve directly as pixel areas of the grab, which takes one scene unit to be
    // one pixel.
    const QRect templateArea = h.sceneRect(h.require(QStringLiteral("template"))).toRect();
    const QRect colouredArea = h.sceneRect(h.require(QStringLiteral("coloured"))).toRect();
    const QRect symbolArea = h.sceneRect(h.require(QStringLiteral("symbol"))).toRect();
    EXPECT_EQ(templateArea.size(), QSize(32, 32));
    EXPECT_EQ(symbolArea.size(), QSize(24, 24));
    // Red on the white window: only red and its blends with white (antialiased edges).
    const auto templateColours = visibleColours(shot, templateArea);
    EXPECT_TRUE(templateColours.contains(qRgb(255, 0, 0)));
    // Red over white at partial coverage keeps red at 255 and raises green and blue equally, about
    // (255, 128, 128) at one half. Another hue would break that equality.
    for (QRgb c : templateColours)
        EXPECT_TRUE(qRed(c) == 255 && qGreen(c) == qBlue(c)) << QColor(c).name().toStdString();
    const auto colours = visibleColours(shot, colouredArea);
    EXPECT_TRUE(colours.contains(qRgb(0x27, 0x77, 0xF8)));
    // Pure red here would mean that the tint had reached a coloured asset.
    EXPECT_FALSE(colours.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(visibleColours(shot, symbolArea).contains(qRgb(0x00, 0xC8, 0x53)));
    h.writeVariants(QStringLiteral("ClientIcon"));
}

TEST(ClientIcon, AnUnknownAssetNameIsReportedAsAMistake)
{
    ScreenHarness h;
    // The component still loads with the unknown name; the mistake shows only as a warning, which
    // must name the asset so it can be found.
    ASSERT_NE(h.loadQml("import QtQuick\nimport Quorvel\nClientIcon { asset: \"client_nope\"; size: 16 }"), nullptr);
    const QStringList warnings = h.takeWarnings();
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("client_nope")));
}

TEST(BundleImage, AMissingFileKeepsItsSquareAndIsLookedForAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto &renderer = IconRenderer::shared();
    // Points the shared renderer at an empty folder, so that "logo" is missing at first and can be
    // added while the scene is alive.
    renderer.setBundleRoots({folder.path()});
    {
        ScreenHarness h;
        // The alias lets the test change the size from C++, which makes the image ask for its
        // picture again. The white rectangle shows through while there is none.
        QQuickItem *root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                property alias side: image.size
                implicitWidth: 60; implicitHeight: 60
                color: "#FFFFFF"
                BundleImage { id: image; objectName: "image"; name: "logo"; size: 40; tint: "#00FF00" }
            })");
        ASSERT_NE(root, nullptr);
        QQuickItem *image = h.require(QStringLiteral("image"));
        EXPECT_EQ(image->width(), 40);
        EXPECT_EQ(image->height(), 40);
        EXPECT_EQ(h.pixel(image).name(), QStringLiteral("#ffffff")) << "an empty square";

        QFile file(folder.filePath(QStringLiteral("logo.svg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The rectangle has no fill, so SVG draws it black; green pixels can therefore only come
        // from the tint.
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)");
        // Closed before the next request, so that the whole text is on disk when the renderer
        // reads it.
        file.close();
        // Counted after the failed lookup and before the size changes, so the difference below
        // covers only the two requests that find the file.
        const int loads = renderer.loadCount();
        root->setProperty("side", 30);
        EXPECT_EQ(h.pixel(image).name(), QStringLiteral("#00ff00")) << "found on the next request, tinted";
        root->setProperty("side", 36);
        EXPECT_EQ(h.pixel(image).name(), QStringLiteral("#00ff00"));
        EXPECT_EQ(renderer.loadCount(), loads + 1) << "both sizes come from one parse of the file";
    }
    // Runs after the inner block has destroyed the harness, so the scene is gone before the roots
    // change back for later tests.
    renderer.setBundleRoots({QStringLiteral(":/images")});
}

TEST(ClientIcon, EveryIconOnOneSheet)
{
    QStringList assets;
    for (ClientIconAsset asset : allClientIconAssets())
        assets << toRaw(asset);
    QStringList images;
    // Takes the images from the folder itself, so a new file appears on the sheet without a change
    // here. chopped(4) removes ".svg", since BundleImage is given the bare name.
    for (const QString &file : QDir(QStringLiteral(":/images")).entryList({QStringLiteral("*.svg")}))
        images << file.chopped(4);
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            required property var assets
            required property var symbols
            required property var images
            implicitWidth: sheet.width + 16; implicitHeight: sheet.height + 16
            color: Colors.windowBackground
            Grid {
                id: sheet
                x: 8; y: 8; columns: 18; spacing: 8
                Repeater { model: assets; ClientIcon { required property string modelData; asset: modelData; size: 24; color: Colors.textPrimary } }
                Repeater { model: symbols; SystemSymbol { required property string modelData; name: modelData; size: 24; color: Colors.accent } }
                Repeater { model: images; BundleImage { required property string modelData; name: modelData; size: 24 } }
            }
        })",
                                 {{QStringLiteral("assets"), assets},
                                  {QStringLiteral("symbols"), Icons::systemSymbols()},
                                  {QStringLiteral("images"), images}});
    ASSERT_NE(root, nullptr);
    h.writePng(QStringLiteral("Icons-light"));
    // The same scene is drawn twice; switching the scheme in between lets the bound colours change
    // without loading it again.
    h.setScheme(ColorScheme::dark);
    h.writePng(QStringLiteral("Icons-dark"));
}

// Qt Quick forgets every image no item shows whenever a window closes: a view made again asks
// for its symbols anew, and gets the ones drawn before, unless the size or the tint differ.
TEST(IconRenderer, ASymbolAskedForAgainIsTheOneDrawnBeforeAtItsSizeAndTint)
{
    auto &renderer = IconRenderer::shared();
    const QString path = IconRenderer::iconPath(QStringLiteral("symbol.xmark"));
    // first and again differ in nothing. Each later call changes one part of the request, the
    // tint, the size or having a tint at all, so a part left out of the lookup would show as an
    // equal key below.
    const auto first = renderer.render(path, QSize(14, 14), QColor(Qt::red));
    const auto again = renderer.render(path, QSize(14, 14), QColor(Qt::red));
    const auto otherTint = renderer.render(path, QSize(14, 14), QColor(Qt::blue));
    const auto otherSize = renderer.render(path, QSize(16, 16), QColor(Qt::red));
    const auto untinted = renderer.render(path, QSize(14, 14), std::nullopt);
    ASSERT_TRUE(first && again && otherTint && otherSize && untinted);
    // Copies of a QImage share their pixels and their cacheKey, whereas a second drawing would
    // have a new key even with equal pixels. Equal keys thus prove that the kept image was
    // returned.
    EXPECT_EQ(again->cacheKey(), first->cacheKey());
    EXPECT_NE(otherTint->cacheKey(), first->cacheKey());
    EXPECT_NE(otherSize->cacheKey(), first->cacheKey());
    EXPECT_NE(untinted->cacheKey(), first->cacheKey());
    EXPECT_EQ(otherSize->size(), QSize(16, 16));
    EXPECT_TRUE(visibleColours(*otherTint, otherTint->rect()).contains(qRgb(0, 0, 255)));

    // A caller that draws over its copy leaves the kept one as it was.
    QImage changed = *again;
    // fill() makes changed detach and take pixels of its own, which is why the renderer can hand
    // out shared copies of what it keeps.
    changed.fill(Qt::green);
    EXPECT_EQ(renderer.render(path, QSize(14, 14), QColor(Qt::red))->pixelColor(0, 0), first->pixelColor(0, 0));
}
