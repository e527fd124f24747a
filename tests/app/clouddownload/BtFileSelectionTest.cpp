// The BT sheet's file choice: offered files only, bulk actions, categories and the summary.
#include "Quorvel/features/clouddownload/BtFileSelection.h"

#include <gtest/gtest.h>

using namespace quorvel;
using czk::BtFileCategory;

namespace {

// Each entry is a path, a size and a wanted value: -1 is not offered, 1 starts chosen, and 0 or 2
// is offered but starts unchosen.
czk::TorrentInfo torrent(const QList<czk::TorrentFileEntry> &files)
{
    czk::TorrentInfo info;
    info.name = QStringLiteral("t");
    info.files = files;
    return info;
}

} // namespace

TEST(BtFileSelection, FilesNotOfferedAreNeitherListedNorCountedNorTouched)
{
    BtFileSelection s(torrent({{"a/Movie.MKV", 1000, 1},
                               {"a/hidden.mkv", 5000, -1},
                               {"a/song.m4a", 300, 0},
                               {"a/cover.JPG", 20, 2},
                               {"docs.old/README", 7, 1}}));
    // Indices are positions in the torrent's full list, so the file not offered leaves a gap at 1.
    EXPECT_EQ(s.visibleIndices(), (QList<qsizetype>{0, 2, 3, 4}));
    EXPECT_EQ(s.selectedIndices(), (QList<qint64>{0, 4})) << "only wanted 1 starts chosen";
    EXPECT_EQ(s.selectedBytes(), 1007);
    EXPECT_FALSE(s.allVisibleSelected());

    // From a partial choice this chooses everything offered: 1000 + 300 + 20 + 7 = 1327 bytes.
    s.toggleAll();
    EXPECT_EQ(s.selectedIndices(), (QList<qint64>{0, 2, 3, 4}));
    EXPECT_FALSE(s.isSelected(1));
    EXPECT_EQ(s.selectedBytes(), 1327);
    s.toggle(1);
    EXPECT_FALSE(s.isSelected(1)) << "a file not offered cannot be chosen";
    // Inverting works on offered files only: all chosen becomes none, then all again, with file 1
    // left out both times.
    s.invert();
    EXPECT_EQ(s.selectedCount(), 0);
    s.invert();
    EXPECT_TRUE(s.allVisibleSelected());
    // With everything chosen the same call clears the choice, and an empty choice cannot be
    // submitted.
    s.toggleAll();
    EXPECT_EQ(s.selectedCount(), 0);
    EXPECT_FALSE(s.canSubmit());
}

TEST(BtFileSelection, ACategoryIsOnOnlyWhenAllItsFilesAreChosen)
{
    // Video has one file chosen, one not, and one not offered, which does not count towards the
    // category.
    BtFileSelection s(torrent({{"x/a.mkv", 10, 1}, {"x/b.mp4", 10, 0}, {"x/c.flac", 10, 1}, {"x/d.mkv", 10, -1}}));
    EXPECT_EQ(s.shownCategories(), (QList<BtFileCategory>{BtFileCategory::video, BtFileCategory::audio}));
    EXPECT_FALSE(s.isCategorySelected(BtFileCategory::video)) << "half chosen";
    EXPECT_TRUE(s.isCategorySelected(BtFileCategory::audio));
    EXPECT_FALSE(s.isCategorySelected(BtFileCategory::image)) << "no files";
    // A half-chosen category is completed first, adding file 1; the second call clears it and
    // leaves the audio file.
    s.toggleCategory(BtFileCategory::video);
    EXPECT_EQ(s.selectedIndices(), (QList<qint64>{0, 1, 2}));
    s.toggleCategory(BtFileCategory::video);
    EXPECT_EQ(s.selectedIndices(), (QList<qint64>{2})) << "other categories untouched";

    // The image is not offered, so only video remains.
    BtFileSelection single(torrent({{"a.mkv", 1, 1}, {"b.avi", 1, 1}, {"c.rmvb", 1, -1}, {"d.jpg", 1, -1}}));
    EXPECT_TRUE(single.shownCategories().isEmpty()) << "one category offered: no controls";

    BtFileSelection none(torrent({{"a.mkv", 1, -1}}));
    EXPECT_EQ(none.visibleCount(), 0);
    // With nothing offered the answer is false, although no file is left unchosen.
    EXPECT_FALSE(none.allVisibleSelected());
    EXPECT_FALSE(none.canSubmit());
}
