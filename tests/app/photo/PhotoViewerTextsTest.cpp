// What the photo viewer's views show, worked out from the model's data.
#include "Quorvel/features/photo/PhotoViewerTexts.h"

#include <gtest/gtest.h>

using namespace quorvel::photoviewer;

namespace {

QString rowValue(const QMap<QString, QString> &exif, const QString &label)
{
    for (const auto &row : exifSummaryRows(exif)) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(PhotoViewerTexts, ExifRowsReadTheFirstUsableValue)
{
    // An empty tag gives way to the next key: with Photo.LensModel "" the lens is read from
    // LensModel. Text that is present but unreadable does not: FocalLength "wide" suppresses the
    // row although Photo.FocalLength holds 50/1. Flash follows the lowest bit, so 16 (binary
    // 10000) is not fired and 25 (11001) is.
    const struct {
        QMap<QString, QString> exif;
        QString label;
        QString value;
    } cases[] = {
        {{{"Image.Make", "Canon"}}, "设备：", "Canon"},
        {{{"Image.Make", "Canon"}, {"Image.Model", "EOS R5"}}, "设备：", "Canon EOS R5"},
        {{{"Image.Make", ""}, {"Image.Model", "X"}}, "设备：", "X"},
        {{{"LensModel", "A"}, {"Photo.LensModel", "B"}}, "镜头：", "B"},
        {{{"LensModel", "A"}, {"Photo.LensModel", ""}}, "镜头：", "A"},
        {{{"Photo.FocalLength", "4.25"}}, "焦距：", "4.25 mm"},
        {{{"Photo.FocalLength", "50/1"}}, "焦距：", "50 mm"},
        {{{"Photo.FocalLength", "35/0"}}, "焦距：", "<none>"},
        {{{"FocalLength", "wide"}, {"Photo.FocalLength", "50/1"}}, "焦距：", "<none>"},
        {{{"Photo.FNumber", "1.8"}}, "光圈：", "f/1.8"},
        {{{"Photo.FNumber", "28/10"}}, "光圈：", "f/2.8"},
        {{{"Photo.FNumber", "1/2/3"}}, "光圈：", "<none>"},
        {{{"Photo.ExposureTime", "1/125"}}, "快门速度：", "1/125 s"},
        {{{"ISOSpeedRatings", "200"}}, "ISO：", "200"},
        {{{"Photo.WhiteBalance", "0"}}, "白平衡：", "自动"},
        {{{"Photo.WhiteBalance", "1"}}, "白平衡：", "手动"},
        {{{"Photo.WhiteBalance", "2"}}, "白平衡：", "2"},
        {{{"Photo.Flash", "16"}}, "闪光灯：", "未闪光"},
        {{{"Photo.Flash", "25"}}, "闪光灯：", "闪光"},
        {{{"Flash", "+25"}}, "闪光灯：", "闪光"},
        {{{"Flash", "on"}}, "闪光灯：", "未闪光"},
    };
    // The failure text calls first() on the map, which must not be empty, so each case needs at
    // least one tag.
    for (const auto &c : cases)
        EXPECT_EQ(rowValue(c.exif, c.label), c.value) << qPrintable(c.label) << " " << qPrintable(c.exif.first());

    // QMap sorts its keys, which puts Photo.Flash before Photo.ISOSpeedRatings. Flash is still
    // expected last, so the row order must not come from the map.
    const auto rows = exifSummaryRows({{"Photo.Flash", "16"}, {"Image.Make", "Canon"}, {"Photo.ISOSpeedRatings", "100"}});
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].label, QStringLiteral("设备："));
    EXPECT_EQ(rows[2].label, QStringLiteral("闪光灯："));
    EXPECT_TRUE(exifSummaryRows({{"Image.Make", ""}}).isEmpty());
}

TEST(PhotoViewerTexts, TheCamerasTimeReadsAsTheCardsOtherDates)
{
    const struct {
        const char *written;
        // An empty optional means there is no time to show; unparsed text comes back unchanged
        // instead.
        std::optional<QString> shown;
    } cases[] = {
        {"2026:05:01 10:20:30", QStringLiteral("2026-05-01 10:20")},
        {" 2026-05-01 10:20:30 ", QStringLiteral("2026-05-01 10:20")},
        {"2026:05:01 10:20:30.125+08:00", QStringLiteral("2026-05-01 10:20")},
        // A clock time that a change to summer time skips is what the camera showed.
        {"2026:03:29 02:30:00", QStringLiteral("2026-03-29 02:30")},
        // The form's unknown time, and nothing.
        {"0000:00:00 00:00:00", std::nullopt},
        {"    :  :     :  :  ", std::nullopt},
        {"", std::nullopt},
        // Another form, or no such day, stays as the camera wrote it.
        {"2026:13:01 10:20:30", QStringLiteral("2026:13:01 10:20:30")},
        {"May 1, 2026", QStringLiteral("May 1, 2026")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exifTimeText(QString::fromUtf8(c.written)), c.shown) << c.written;
}

TEST(PhotoViewerTexts, SizeAndFolderLinks)
{
    czk::PhotoExifInfo exif;
    exif.width = 4032;
    exif.height = 3024;
    // 3680501 / 1048576 is about 3.509999, so this needs units of 1024 and rounding; truncation
    // would give 3.50.
    EXPECT_EQ(sizeText(exif, 3680501), QStringLiteral("4032 X 3024    3.51MB"));
    // One zero dimension is enough to drop the whole pair, leaving the file size alone.
    exif.width = 0;
    exif.height = 3000;
    EXPECT_EQ(sizeText(exif, 3680501), QStringLiteral("3.51MB"));
    EXPECT_EQ(sizeText(std::nullopt, 0), QStringLiteral("-"));

    EXPECT_EQ(folderLinks({{"0", "根目录"}, {"7", "Photos"}, {"8", "2024"}}),
              (QList<FolderLink>{{"0", "根目录"}, {"7", "Photos"}, {"8", "2024"}}));
    // The root link is put in front when the path lacks it, and not doubled when the path already
    // starts with it, as above.
    EXPECT_EQ(folderLinks({{"7", "Photos"}}), (QList<FolderLink>{{"0", "根目录"}, {"7", "Photos"}}));
    EXPECT_EQ(folderLinks({}), (QList<FolderLink>{{"0", "根目录"}}));
}

TEST(PhotoViewerTexts, StripMeasuresAndZoomEntries)
{
    EXPECT_EQ(stripSlots(1000), 16);
    // One pixel short of the 416 at which a sixth slot fits: (415 - 80) / 56 is 5.98, rounded
    // down.
    EXPECT_EQ(stripSlots(415), 5);
    EXPECT_EQ(stripSlots(80 + 6 * 56), 6);
    // Five is also the minimum, even with no width.
    EXPECT_EQ(stripSlots(0), 5);
    // 40 cells of 56 plus 6.
    EXPECT_EQ(stripContentWidth(40), 2246);
    EXPECT_EQ(stripContentWidth(0), 6);

    const struct {
        const char *entry;
        std::optional<qint64> percent;
    } entries[] = {{"250", 250}, {"1000", 1000}, {"5", 5}, {"12.5", 125}, {"-50", 50}, {"abc", std::nullopt},
                   {"", std::nullopt}, {"１２", std::nullopt}, {"99999999999999999999", std::nullopt}, {"8%", 8}};
    // Characters other than ASCII digits are dropped before reading, so "12.5" becomes 125 and
    // "-50" becomes 50. No digits left, or a number too large for qint64, gives no value.
    for (const auto &e : entries)
        EXPECT_EQ(zoomEntryPercent(QString::fromUtf8(e.entry)), e.percent) << e.entry;
    EXPECT_EQ(zoomPercentShown(0.333), 33);
    EXPECT_EQ(zoomPercentShown(3.0), 300);
    EXPECT_EQ(zoomPercentShown(1.0 / 1.875 * 1.875), 100) << "the round trip of a typed 100 %";
    // Percentages are cut, not rounded: 99.999 shows 99. Any allowance for floating-point error in
    // the round trip above must stay smaller than this gap.
    EXPECT_EQ(zoomPercentShown(0.99999), 99);
}
