// The type-icon rules and their drawings.
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quorvel;
using czk::FileItem;

namespace {

// Builds an item from just the fields the icon rules read here. The extension is passed on its own
// and not taken from the name, so a test can set the two independently.
FileItem entry(const QString &name, const QString &ext, bool folder = false)
{
    FileItem item;
    item.id = name;
    item.name = name;
    item.ext = ext;
    item.isFolder = folder;
    return item;
}

} // namespace

// Case does not matter (MP4 gives mp4), but the match is on the whole extension: ts2 is not ts,
// and a leading dot makes .mp4 unknown. Related types share a drawing, as Zip does with rar. The
// folder flag wins over any extension.
TEST(FileTypeIcon, ExtensionRule)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"MP4", "mp4"},       {"Zip", "rar"},         {"ts2", "other_code"}, {"ts", "ts"},
        {"wav", "wav"},       {"flac", "flac"},       {"m4b", "other_audio"}, {"avif", "other_image"},
        {"toml", "other_code"}, {"ogv", "other_video"}, {"livp", "heic"},     {"XLSM", "xlsx"},
        {"cbz", "epub"},      {"3gpp", "gp3"},        {"", "unknow"},         {".mp4", "unknow"},
        {"appimage", "unknow"},
    };
    for (const auto &[ext, asset] : cases)
        EXPECT_EQ(FileTypeIcon::assetName(false, QString::fromUtf8(ext)), QString::fromUtf8(asset)) << ext;
    EXPECT_EQ(FileTypeIcon::assetName(true, QStringLiteral("mp4")), QStringLiteral("folder"));
}

// The first rule that applies decides. A shared folder keeps the share icon even under a name that
// has its own icon, and such names must match exactly: one trailing space gives the plain folder.
TEST(FileTypeIcon, ItemRuleTestsMultiFileFolderDefinitionThenExtension)
{
    FileItem shared = entry(QStringLiteral("云下载"), QString(), true);
    shared.isShared = true;
    EXPECT_EQ(FileTypeIcon::assetName(shared), QStringLiteral("folder_familyshare"));
    EXPECT_EQ(FileTypeIcon::assetName(entry(QStringLiteral("云下载"), QString(), true)), QStringLiteral("folder_offline"));
    EXPECT_EQ(FileTypeIcon::assetName(entry(QStringLiteral("云下载 "), QString(), true)), QStringLiteral("folder"));
    EXPECT_EQ(FileTypeIcon::assetName(entry(QStringLiteral("我的相册"), QString(), true)), QStringLiteral("folder_photo"));

    FileItem video = entry(QStringLiteral("film.mkv"), QStringLiteral("mkv"));
    EXPECT_EQ(FileTypeIcon::assetName(video), QStringLiteral("mkv"));
    // Definition 4 replaces the extension's icon, while 7 has no icon of its own and falls back to
    // mkv.
    video.videoDefinition = 4;
    EXPECT_EQ(FileTypeIcon::assetName(video), QStringLiteral("p1080"));
    video.videoDefinition = 7;
    EXPECT_EQ(FileTypeIcon::assetName(video), QStringLiteral("mkv"));

    // This item meets every rule at once: folder, definition 4 and extension mp4. The multi-file
    // flag is tested first and wins.
    FileItem several = entry(QStringLiteral("several"), QStringLiteral("mp4"), true);
    several.isMultiFile = true;
    several.videoDefinition = 4;
    EXPECT_EQ(FileTypeIcon::assetName(several), QStringLiteral("multiple_files"));
}

TEST(FileTypeIcon, EveryNameHasADrawing)
{
    // The total is pinned at 180, so adding or removing a name means changing this number as well.
    const QStringList names = FileTypeIcon::allAssetNames();
    EXPECT_EQ(names.size(), 161 + 19);
    for (const QString &name : names) {
        const QString path = IconRenderer::shared().bundlePath(name, QStringLiteral("svg"));
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        EXPECT_TRUE(IconRenderer::shared().naturalSize(path).has_value()) << name.toStdString();
    }
}

// An icon that stands for several types names none of them: a zip file never reads "RAR", nor
// a comic book or a Kindle book "EPUB".
TEST(FileTypeIcon, AnIconSharedBySeveralTypesNamesNoneOfThem)
{
    for (const char *ext : {"zip", "7z", "tar", "rar", "epub", "cbz", "mobi", "azw3", "fb2"}) {
        const QString name = FileTypeIcon::assetName(false, QString::fromLatin1(ext));
        QFile drawing(IconRenderer::shared().bundlePath(name, QStringLiteral("svg")));
        // A drawing that could not be read would contain no text and pass the check below, so a
        // failed open ends the test.
        ASSERT_TRUE(drawing.open(QIODevice::ReadOnly)) << ext;
        const QByteArray svg = drawing.readAll();
        EXPECT_FALSE(svg.contains("<text")) << ext << " is drawn as " << name.toStdString() << ", labelled: " << svg.constData();
    }
}
