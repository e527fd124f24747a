// The task list's page strip and the torrent sheet's file categories.
#include "CoreZarnKit/clouddownload/CloudPageStrip.h"

#include <gtest/gtest.h>

using namespace czk;

TEST(CloudPageStrip, ShowsTheEndsAndTheCurrentPageWithItsNeighbours)
{
    // The marker for left-out pages stands in the same list as the page numbers, so the expected
    // lists name it where the strip has a break.
    constexpr int gap = CloudPageStrip::kGap;
    struct Case {
        int pages;
        int page;
        QList<int> items;
    };
    // Up to five pages are listed in full. Beyond that the first and last page frame the current
    // one and its neighbours, and near an end the run is widened to four pages: 3 of 6 gives 1 to
    // 4, 8 of 10 gives 7 to 10. A gap may stand for a single page, as for page 2 at 4 of 10. Pages
    // out of range act as the nearest valid one, 0 as 1 and 12 as 10.
    const Case cases[] = {
        {1, 1, {1}},
        {5, 4, {1, 2, 3, 4, 5}},
        {6, 3, {1, 2, 3, 4, gap, 6}},
        {6, 4, {1, gap, 3, 4, 5, 6}},
        {6, 6, {1, gap, 3, 4, 5, 6}},
        {10, 0, {1, 2, 3, 4, gap, 10}},
        {10, 4, {1, gap, 3, 4, 5, gap, 10}},
        {10, 5, {1, gap, 4, 5, 6, gap, 10}},
        {10, 7, {1, gap, 6, 7, 8, gap, 10}},
        {10, 8, {1, gap, 7, 8, 9, 10}},
        {10, 12, {1, gap, 7, 8, 9, 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CloudPageStrip::items(c.pages, c.page), c.items) << c.pages << " pages at " << c.page;
}

TEST(BtFileCategory, ByTheLastExtensionInLowerCase)
{
    struct Case {
        const char *path;
        BtFileCategory category;
    };
    // Only the text after the last dot of the file name counts: "tar.gz" is judged as "gz", and
    // the dot in the folder "docs.old" is ignored. A name that is just ".mkv" has no extension,
    // and a trailing space is not trimmed, so both fall to other.
    const Case cases[] = {
        {"Show/Movie.MKV", BtFileCategory::video}, {"song.Flac", BtFileCategory::audio},
        {"a/b/photo.JPEG", BtFileCategory::image}, {"clip.ts", BtFileCategory::video},
        {"shot.raw", BtFileCategory::image},       {"art.psd", BtFileCategory::image},
        {"archive.tar.gz", BtFileCategory::other}, {"docs.old/README", BtFileCategory::other},
        {"notes.txt", BtFileCategory::other},      {".mkv", BtFileCategory::other},
        {"x.mp4 ", BtFileCategory::other},         {"", BtFileCategory::other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BtFileCategories::ofPath(QString::fromUtf8(c.path)), c.category) << c.path;

    EXPECT_EQ(BtFileCategories::videoExtensions().size(), 23);
    EXPECT_EQ(BtFileCategories::audioExtensions().size(), 17);
    EXPECT_EQ(BtFileCategories::imageExtensions().size(), 18);
    // Each category must survive the way to its raw value and back. The raw values are the Chinese
    // labels, so the enumerator's name "video" is not accepted.
    for (const BtFileCategory category : BtFileCategories::all)
        EXPECT_EQ(BtFileCategories::fromRawValue(BtFileCategories::rawValue(category)), category);
    EXPECT_EQ(BtFileCategories::rawValue(BtFileCategory::audio), QStringLiteral("音乐"));
    EXPECT_EQ(BtFileCategories::fromRawValue(QStringLiteral("video")), std::nullopt);
}
