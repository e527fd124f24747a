// The classification of cloud files by extension, and where a preview request starts.
#include "CoreZarnKit/preview/PreviewKind.h"

#include <gtest/gtest.h>

using czk::FileItem;
using czk::PreviewKind;
using czk::PreviewKinds::forItem;

namespace {

// The id is built from the extension alone, so two files made with the same extension share an id:
// "pdf" gives "id-pdf" and "file.pdf". Tests that compare ids need different extensions for
// different items.
FileItem file(const QString &ext, std::optional<qint64> playDuration = std::nullopt)
{
    FileItem item;
    item.id = QStringLiteral("id-") + ext;
    item.name = QStringLiteral("file.") + ext;
    item.ext = ext;
    item.playDuration = playDuration;
    return item;
}

} // namespace

TEST(PreviewKind, EveryListByExtensionInAnyCase)
{
    // These items carry no play length, so a video result must come from the extension itself.
    // Extensions are matched whole and without a dot: "md" is text while "markdown" and ".mp4" are
    // unsupported.
    const std::vector<std::pair<const char *, PreviewKind>> cases{
        {"jpg", PreviewKind::image},   {"JPG", PreviewKind::image},  {"Jpeg", PreviewKind::image},
        {"livp", PreviewKind::image},  {"ico", PreviewKind::image},  {"ts", PreviewKind::video},
        {"iso", PreviewKind::video},   {"divx", PreviewKind::video}, {"m4b", PreviewKind::audio},
        {"3ga", PreviewKind::audio},   {"aifc", PreviewKind::audio}, {"PDF", PreviewKind::pdf},
        {"azw3", PreviewKind::book},   {"cbz", PreviewKind::book},   {"swift", PreviewKind::text},
        {"conf", PreviewKind::text},   {"md", PreviewKind::text},    {"markdown", PreviewKind::unsupported},
        {"docx", PreviewKind::unsupported}, {"torrent", PreviewKind::unsupported}, {"", PreviewKind::unsupported},
        {".mp4", PreviewKind::unsupported},
    };
    for (const auto &[ext, kind] : cases)
        EXPECT_EQ(forItem(file(QString::fromLatin1(ext))), kind) << ext;
}

TEST(PreviewKind, FoldersAreUnsupportedWhateverTheirName)
{
    // A listed extension and a positive play length would each give a supported kind, so only the
    // folder flag can account for the result.
    FileItem folder = file(QStringLiteral("jpg"), 120);
    folder.isFolder = true;
    EXPECT_EQ(forItem(folder), PreviewKind::unsupported);
}

TEST(PreviewKind, UnlistedExtensionsFallBackOnThePlayLength)
{
    // The play length counts only above zero: 1 is enough to make "torrent" a video, while 0, -5
    // and no value leave the item unsupported.
    EXPECT_EQ(forItem(file(QString(), 120)), PreviewKind::video);
    EXPECT_EQ(forItem(file(QStringLiteral("torrent"), 1)), PreviewKind::video);
    EXPECT_EQ(forItem(file(QString(), 0)), PreviewKind::unsupported);
    EXPECT_EQ(forItem(file(QString(), -5)), PreviewKind::unsupported);
    EXPECT_EQ(forItem(file(QString())), PreviewKind::unsupported);
    // A listed extension wins over the play length.
    EXPECT_EQ(forItem(file(QStringLiteral("mp3"), 120)), PreviewKind::audio);
}

TEST(PreviewRequest, StartsAtTheFirstSiblingWithTheItemsId)
{
    czk::PreviewRequest request;
    request.item = file(QStringLiteral("pdf"));
    // The item stands at 1 and 2 behind another file, so the expected 1 rules out both a default
    // of 0 and the last match.
    request.siblings = {file(QStringLiteral("txt")), request.item, request.item};
    EXPECT_EQ(request.startIndex(), 1);
    // The item is no longer among its siblings, which yields no index rather than 0.
    request.siblings = {file(QStringLiteral("txt"))};
    EXPECT_EQ(request.startIndex(), std::nullopt);
}
