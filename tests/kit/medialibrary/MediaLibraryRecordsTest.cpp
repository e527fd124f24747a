// The derived values of the media library records: sections, display titles, artist hints,
// clock texts, the cloud-file conversions, platforms, file sorts, extra information, scores.
#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace czk;

namespace {

// The two ids differ on purpose, so a mix-up between them would show. Without a file name the
// display title has to come from the title.
ListenItem entry(const QString &title, std::optional<QString> fileName = std::nullopt)
{
    ListenItem item;
    item.id = 7;
    item.multimediaId = 70;
    item.title = title;
    item.fileName = std::move(fileName);
    return item;
}

} // namespace

TEST(MediaLibraryRecords, SectionsFromRawAndTitles)
{
    // Raw names must match exactly: capitals, blanks at either end and the empty text give no
    // section instead of a default.
    for (const char *raw : {"Recent", " recent", "recent ", "", "unheard"})
        EXPECT_EQ(listenSectionFromRaw(QString::fromUtf8(raw)), std::nullopt) << raw;
    EXPECT_EQ(listenSectionFromRaw(QStringLiteral("unlistened")), ListenSection::unlistened);
    EXPECT_EQ(watchSectionFromRaw(QStringLiteral("collection")), WatchSection::collection);
    QStringList raws, listenTitles, watchTitles;
    for (const auto section : kAllListenSections) {
        raws << toRaw(section);
        listenTitles << title(section);
    }
    for (const auto section : kAllWatchSections)
        watchTitles << title(section);
    // These lists fix the order of the section arrays as well as the texts, so reordering an array
    // fails here.
    EXPECT_EQ(raws, (QStringList{"recent", "collection", "added", "unlistened"}));
    EXPECT_EQ(listenTitles, (QStringList{"最近在听", "自建听单", "最近添加", "还未听过"}));
    EXPECT_EQ(watchTitles, (QStringList{"最近观看", "自建合集", "最近添加", "还未看过"}));
}

TEST(MediaLibraryRecords, DisplayTitlesAndArtistHints)
{
    struct Case {
        const char16_t *title;
        std::optional<const char16_t *> fileName;
        const char16_t *display;
        std::optional<const char16_t *> artist;
    };
    // A non-empty file name wins over the title, even one of blanks, which then shrinks to an
    // empty display title. Runs of white space, including U+3000, U+2028 and U+00A0, become one
    // blank and the ends are trimmed. The artist is what stands before the first " - " of that
    // result, so "A-B" has none, and "A -" has lost the blank it would need.
    const Case cases[] = {
        {u" \nNight\t\tRain \r\n", std::nullopt, u"Night Rain", std::nullopt},
        {u"Title", u"", u"Title", std::nullopt},
        {u"Title", u"   ", u"", std::nullopt},
        {u"t", u"A - B - C", u"A - B - C", u"A"},
        {u"A-B", std::nullopt, u"A-B", std::nullopt},
        {u"A -", std::nullopt, u"A -", std::nullopt},
        {u"x", u"周杰伦\u3000-\u3000晴天", u"周杰伦 - 晴天", u"周杰伦"},
        {u"x", u"a\u2028b\u00a0 - c", u"a b - c", u"a b"},
    };
    for (const auto &c : cases) {
        const ListenItem item = entry(QString::fromUtf16(c.title),
                                      c.fileName ? std::optional(QString::fromUtf16(*c.fileName)) : std::nullopt);
        EXPECT_EQ(item.displayTitle(), QString::fromUtf16(c.display)) << QString::fromUtf16(c.title).toStdString();
        EXPECT_EQ(item.artistHint(), c.artist ? std::optional(QString::fromUtf16(*c.artist)) : std::nullopt)
            << QString::fromUtf16(c.display).toStdString();
    }
    EXPECT_EQ(medialibrary::artistHint(QStringLiteral(" \t - song")), std::nullopt) << "only blanks before the dash";
}

TEST(MediaLibraryRecords, ClockTexts)
{
    // Hours appear from 3600 seconds on, unpadded and without a day part: 90061 = 25 × 3600 + 61
    // gives "25:01:01". Zero, negative and absent lengths give no text.
    const std::pair<std::optional<qint64>, std::optional<QString>> cases[] = {
        {59, "00:59"},       {3599, "59:59"},      {3600, "1:00:00"},      {36000, "10:00:00"},
        {90061, "25:01:01"}, {7325, "2:02:05"},    {1, "00:01"},           {0, std::nullopt},
        {-5, std::nullopt},  {std::nullopt, std::nullopt},
    };
    for (const auto &[seconds, text] : cases) {
        ListenItem item = entry(QStringLiteral("t"));
        item.duration = seconds;
        EXPECT_EQ(item.durationText(), text) << seconds.value_or(-1);
        ListenDetail detail;
        detail.duration = seconds;
        EXPECT_EQ(detail.durationText(), text);
        ListenFile file;
        // A file's length is a plain number, so an absent one is stored as 0 and must give no text
        // as well.
        file.playLong = seconds.value_or(0);
        EXPECT_EQ(file.durationText(), text);
    }
}

TEST(MediaLibraryRecords, EntriesAsCloudFiles)
{
    ListenItem item = entry(QStringLiteral("title"), QStringLiteral("a  b.MP3"));
    item.fileId = QStringLiteral("41101");
    // Both a file id and a non-empty pick code are needed for the conversion; each is taken away
    // in turn.
    item.pickCode = QString();
    EXPECT_EQ(item.asFileItem(), std::nullopt) << "an empty pick code";
    item.pickCode = QStringLiteral("pc1");
    item.fileId = std::nullopt;
    EXPECT_EQ(item.asFileItem(), std::nullopt) << "no file id";

    item.fileId = QStringLiteral("41101");
    item.isMark = true;
    item.coverURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/a.jpg"));
    item.duration = 245;
    // An empty digest is carried over as an empty text, unlike an empty pick code, which prevents
    // the conversion.
    item.sha1 = QString();
    item.createdTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    item.listenedTime = QDateTime::fromSecsSinceEpoch(1700000500, Qt::UTC);
    FileItem expected;
    expected.id = QStringLiteral("41101");
    // The name is the display title, with its double blank folded, and the extension keeps its
    // capitals.
    expected.name = QStringLiteral("a b.MP3");
    expected.ext = QStringLiteral("MP3");
    expected.size = 0;
    // The modification time comes from the creation time; the time of last listening, set 500
    // seconds later, must not leak in.
    expected.modifiedTime = item.createdTime;
    expected.sha1 = QString();
    expected.pickCode = QStringLiteral("pc1");
    expected.thumbURL = item.coverURL;
    expected.playDuration = 245;
    EXPECT_EQ(item.asFileItem(), expected) << "a marked entry is not starred; no size gives 0";

    // With no file name set, the name and the extension are both taken from the title.
    WatchItem watched;
    watched.title = QStringLiteral("旅行.mp4");
    watched.fileId = QStringLiteral("41010");
    watched.pickCode = QStringLiteral("pc41010");
    watched.fileSize = 734003200;
    ASSERT_TRUE(watched.asFileItem().has_value());
    EXPECT_EQ(watched.asFileItem()->size, 734003200);
    EXPECT_EQ(watched.asFileItem()->ext, QStringLiteral("mp4"));
}

TEST(MediaLibraryRecords, FilesAsCloudFiles)
{
    ListenFile file;
    file.fileId = QStringLiteral("41102");
    // Unlike an entry, a file keeps its name as it is, double blank included. The extension is
    // what follows the last dot.
    file.fileName = QStringLiteral("Night  Rain.live.flac");
    file.pickCode = QStringLiteral("pc41102");
    file.fileSize = 31457280;
    file.isMark = true;
    file.uploadTime = QDateTime::fromSecsSinceEpoch(1680000200, Qt::UTC);
    file.createdTime = QDateTime::fromSecsSinceEpoch(1680002000, Qt::UTC);
    file.videoDefinition = 4;
    file.playLong = 0;
    FileItem expected;
    expected.id = file.fileId;
    expected.name = file.fileName;
    expected.ext = QStringLiteral("flac");
    expected.size = file.fileSize;
    // The upload time is used here, although a different creation time is set as well.
    expected.modifiedTime = file.uploadTime;
    expected.pickCode = file.pickCode;
    // A marked file becomes starred, while a marked entry does not.
    expected.isStarred = true;
    expected.videoDefinition = 4;
    EXPECT_EQ(file.asFileItem(), expected) << "a starred file, no play length";

    // One second is the smallest length that is passed on; the 0 above left the play length unset.
    file.playLong = 1;
    file.fileName = QStringLiteral("README");
    EXPECT_EQ(file.asFileItem().playDuration, 1);
    EXPECT_EQ(file.asFileItem().ext, QString());
}

TEST(MediaLibraryRecords, PlatformsSortsAndExtraInformation)
{
    // Valid platforms run from 1 to 6, so these values lie just outside both ends or below zero.
    for (const qint64 raw : {0, -1, 7})
        EXPECT_EQ(ratingPlatformFromRaw(raw), std::nullopt) << raw;
    EXPECT_EQ(ratingPlatformFromRaw(5), ListenRatingPlatform::pZarn);
    EXPECT_EQ(title(ListenRatingPlatform::pZarn), QStringLiteral("Quorvel"));
    QList<qint64> raws;
    for (const auto platform : kAllListenRatingPlatforms)
        raws << toRaw(platform);
    EXPECT_EQ(raws, (QList<qint64>{1, 2, 3, 4, 5, 6}));

    // The raw name of relatedTime is "created_time", and "upload_time" names no sort, so raw names
    // cannot be guessed from the enumerators.
    EXPECT_EQ(fileSortFromRaw(QStringLiteral("created_time")), ListenFileSort::relatedTime);
    for (const char *raw : {"user_ptime ", "upload_time", "Custom_sort"})
        EXPECT_EQ(fileSortFromRaw(QString::fromLatin1(raw)), std::nullopt) << raw;
    for (const auto sort : kAllListenFileSorts)
        EXPECT_EQ(fileSortFromRaw(toRaw(sort)), sort);

    EXPECT_TRUE(ListenExtraInfo{}.isEmpty());
    // An empty text counts as no information, but the single blank below counts as some.
    EXPECT_TRUE((ListenExtraInfo{QString(), std::nullopt, std::nullopt, std::nullopt}.isEmpty()));
    EXPECT_FALSE((ListenExtraInfo{std::nullopt, std::nullopt, std::nullopt, QStringLiteral(" ")}.isEmpty()));
}

TEST(MediaLibraryRecords, Equality)
{
    ListenItem a = entry(QStringLiteral("t"));
    ListenItem b = a;
    b.listenedTime = QDateTime::fromSecsSinceEpoch(1, Qt::UTC);
    EXPECT_EQ(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_NE((ListenRating{1, 8.5, "豆瓣"}), (ListenRating{1, 9.0, "豆瓣"}));
    // Scores compare as doubles do: both zeros are equal and NaN differs from itself, so a record
    // holding NaN is unequal even to its own copy.
    EXPECT_EQ((ListenRating{1, 0.0, "豆瓣"}), (ListenRating{1, -0.0, "豆瓣"}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE((ListenRating{1, nan, "豆瓣"}), (ListenRating{1, nan, "豆瓣"}));
}

TEST(MediaLibraryRecords, ScoreTexts)
{
    // A whole score gains ".0", other scores keep their shortest digits, and a text in exponent
    // form such as "1e+21" is left without it.
    const std::pair<double, const char *> cases[] = {{8, "8.0"}, {7.25, "7.25"}, {0.1, "0.1"}, {-3, "-3.0"},
                                                      {9.1, "9.1"}, {1e21, "1e+21"}, {0, "0.0"}};
    for (const auto &[score, text] : cases)
        EXPECT_EQ(medialibrary::scoreText(score), QString::fromLatin1(text)) << text;
}
