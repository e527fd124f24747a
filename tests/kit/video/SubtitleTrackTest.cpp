// The subtitle track record: its stored form, list entries, file names and download keys.
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/SubtitleDownloadSource.h"

#include <gtest/gtest.h>

using czk::SubtitleDownloadSource;
using czk::SubtitleTrack;

namespace {

SubtitleTrack track(const QString &title, const QString &type, const QString &url = {})
{
    SubtitleTrack t;
    t.title = title;
    t.type = type;
    // The address is optional, so an empty argument must leave it unset: a present but empty QUrl
    // would not compare equal to an absent one.
    if (!url.isEmpty())
        t.url = QUrl(url);
    return t;
}

} // namespace

TEST(SubtitleTrack, StoredFormRoundTripsAndRequiresItsKeys)
{
    SubtitleTrack t = track(QStringLiteral("中文"), QStringLiteral("ass"), QStringLiteral("https://x.example/a.ass"));
    t.sid = QStringLiteral("9");
    t.source = SubtitleTrack::Source::builtin;
    EXPECT_EQ(SubtitleTrack::decode(t.toJson()), t);
    // Without an address the key is left out altogether, not written as null, and decoding accepts
    // the gap.
    t.url.reset();
    EXPECT_FALSE(t.toJson().contains("url"));
    EXPECT_EQ(SubtitleTrack::decode(t.toJson()), t);

    // The language is not set in this test, yet its key is written: were it absent, the erase
    // would change nothing and decoding would succeed as it did just above.
    auto missing = t.toJson();
    missing.erase("language");
    EXPECT_THROW(SubtitleTrack::decode(missing), czk::JsonDecodingError);
    // Starts from a fresh copy, so that the erased language cannot be what makes this decoding
    // throw.
    auto badSource = t.toJson();
    badSource["source"] = 5;
    EXPECT_THROW(SubtitleTrack::decode(badSource), czk::JsonDecodingError);
}

TEST(SubtitleTrack, ListEntriesAreLenientAboutTheSourceOnly)
{
    // The source arrives under "from" as the text "2" and is read as external; the absent address
    // and pick code are no error here, unlike the missing key in the stored form.
    const auto entry = SubtitleTrack::fromListEntry(nlohmann::json::parse(R"({"sid":"1","from":"2","type":"srt"})"));
    EXPECT_EQ(entry.source, SubtitleTrack::Source::external);
    EXPECT_FALSE(entry.url);
    EXPECT_TRUE(entry.pickCode.isEmpty());
    // Numbers outside the known sources and a missing key both become unknown, where the stored
    // form refuses the number 5.
    for (const char *from : {R"({"from":7})", R"({"from":0})", R"({})"})
        EXPECT_EQ(SubtitleTrack::fromListEntry(nlohmann::json::parse(from)).source, SubtitleTrack::Source::unknown) << from;
    // The leniency ends at the source: a title of the wrong type still throws.
    EXPECT_THROW(SubtitleTrack::fromListEntry(nlohmann::json::parse(R"({"title":5})")), czk::JsonDecodingError);
}

TEST(SubtitleTrack, SuggestedFileNames)
{
    // In the first row the outer blanks go, the colon and slash become underscores and the type is
    // lowered, so " My: Film/1 " gives "My_ Film_1.ass". An extension already there is not
    // doubled, and PGS is written as sup. Without a title the last part of the address serves, a
    // title of nothing but control characters falls back to "subtitle", and the unrecognised type
    // "web-vtt" adds no extension.
    const std::pair<SubtitleTrack, const char *> cases[] = {
        {track(QStringLiteral(" My: Film/1 "), QStringLiteral("ASS")), "My_ Film_1.ass"},
        {track(QStringLiteral("movie.srt"), QStringLiteral("srt")), "movie.srt"},
        {track(QStringLiteral("movie"), QStringLiteral("PGS")), "movie.sup"},
        {track(QString(), QString(), QStringLiteral("https://x.example/d/x.srt")), "x.srt"},
        {track(QStringLiteral("\x01\x02"), QStringLiteral("vtt")), "subtitle.vtt"},
        {track(QStringLiteral("a"), QStringLiteral("web-vtt")), "a"},
    };
    for (const auto &[t, expected] : cases)
        EXPECT_EQ(t.suggestedFileName(), QString::fromUtf8(expected)) << expected;
}

TEST(SubtitleTrack, DriveFilesAsTracks)
{
    // The defaults describe an acceptable file apart from its name and extension, so each refusal
    // below differs in one respect. A null pick code leaves the field untouched, while "" assigns
    // an empty one; both must be refused.
    const auto file = [](const char *name, const char *ext, const char *pickCode = "pcsub", bool folder = false) {
        czk::FileItem item;
        item.name = QString::fromUtf8(name);
        item.ext = QString::fromUtf8(ext);
        item.isFolder = folder;
        item.sha1 = QStringLiteral("ab12");
        if (pickCode)
            item.pickCode = QString::fromUtf8(pickCode);
        return item;
    };
    // The extension is stripped of blanks and dots and lowered, so " .SRT. " becomes "srt", while
    // the title keeps the file name as it is.
    const auto fromDrive = SubtitleTrack::fromCloudFile(file("电影.SRT", " .SRT. "));
    ASSERT_TRUE(fromDrive.has_value());
    // The expected track has no address, yet it must count as downloadable below; a track with
    // nothing but a title does not.
    SubtitleTrack expected = track(QStringLiteral("电影.SRT"), QStringLiteral("srt"));
    expected.sid = QStringLiteral("0");
    expected.source = SubtitleTrack::Source::external;
    expected.sha1 = QStringLiteral("ab12");
    expected.pickCode = QStringLiteral("pcsub");
    EXPECT_EQ(*fromDrive, expected);
    EXPECT_EQ(fromDrive->contentKey(), QStringLiteral("AB12___srt"));
    EXPECT_TRUE(fromDrive->isDownloadable());
    for (const char *ext : {"ass", "ssa", "vtt", "sub", "sup", "pgs"})
        EXPECT_TRUE(SubtitleTrack::fromCloudFile(file("x", ext))) << ext;
    EXPECT_FALSE(SubtitleTrack::fromCloudFile(file("x.txt", "txt")));
    EXPECT_FALSE(SubtitleTrack::fromCloudFile(file("x.srt", "srt", nullptr)));
    EXPECT_FALSE(SubtitleTrack::fromCloudFile(file("x.srt", "srt", "")));
    EXPECT_FALSE(SubtitleTrack::fromCloudFile(file("x.srt", "srt", "pc", true)));
}

TEST(SubtitleTrack, KeysAndKinds)
{
    SubtitleTrack t = track(QStringLiteral("中文"), QStringLiteral("SRT"), QStringLiteral("https://x.example/a.srt"));
    t.sid = QStringLiteral("12");
    // Without a hash the sid is the content key. Once a hash is set it takes over: upper-cased,
    // then three underscores and the lowered type, so "ab12" and "SRT" give "AB12___srt".
    EXPECT_EQ(t.contentKey(), QStringLiteral("12"));
    t.sha1 = QStringLiteral("ab12");
    EXPECT_EQ(t.contentKey(), QStringLiteral("AB12___srt"));
    // The identity joins sid, title and address with U+0001 and leaves the hash out, though one is
    // set here. Missing parts keep their separators, so a lone title "a" has one on either side.
    EXPECT_EQ(t.identity(), QStringLiteral("12\u0001中文\u0001https://x.example/a.srt"));
    EXPECT_EQ(track(QStringLiteral("a"), QString()).identity(), QStringLiteral("\u0001a\u0001"));

    // The scheme of the address decides. QUrl lowers it, so "HTTP" counts as http; ftp is neither
    // local nor downloadable, and a file address is local only.
    const struct {
        SubtitleTrack track;
        bool isLocal, isDownloadable;
    } kinds[] = {
        {t, false, true},
        {track(QStringLiteral("a"), QString(), QStringLiteral("HTTP://x.example/a")), false, true},
        {track(QStringLiteral("a"), QString(), QStringLiteral("ftp://x.example/a.srt")), false, false},
        {track(QStringLiteral("a"), QString(), QStringLiteral("file:///tmp/a.srt")), true, false},
        {track(QStringLiteral("a"), QString()), false, false},
    };
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(kinds[i].track.isLocal(), kinds[i].isLocal) << i;
        EXPECT_EQ(kinds[i].track.isDownloadable(), kinds[i].isDownloadable) << i;
    }
    SubtitleTrack local = track(QStringLiteral("a"), QStringLiteral("srt"));
    // The prefix in the sid is enough to make a track local, with no address set.
    local.sid = SubtitleTrack::localPrefix + QStringLiteral("/tmp/a.srt");
    EXPECT_TRUE(local.isLocal());
}

TEST(SubtitleDownloadSource, KeysFollowTheTrackIdentity)
{
    SubtitleTrack plain = track(QStringLiteral("t"), QStringLiteral("srt"));
    plain.sid = QStringLiteral("1");
    // Without a hash, the same track under "v1" and "v2" must get two keys.
    EXPECT_NE((SubtitleDownloadSource{QStringLiteral("v1"), plain}.downloadKey()),
              (SubtitleDownloadSource{QStringLiteral("v2"), plain}.downloadKey()));
    // With a hash the content decides: "ab12" with "srt" under "v1" and "AB12" with "SRT" under
    // "v2" share one key, so equal subtitles of two videos meet in one download.
    SubtitleTrack hashed = plain;
    hashed.sha1 = QStringLiteral("ab12");
    SubtitleTrack sameContent = hashed;
    sameContent.sha1 = QStringLiteral("AB12");
    sameContent.type = QStringLiteral("SRT");
    const QString key = SubtitleDownloadSource{QStringLiteral("v1"), hashed}.downloadKey();
    EXPECT_EQ(key, (SubtitleDownloadSource{QStringLiteral("v2"), sameContent}.downloadKey()));
    EXPECT_TRUE(key.startsWith(QStringLiteral("subtitle:")));
    // Nine characters of prefix and a fixed 64 after them, whatever the length of the title or
    // address.
    EXPECT_EQ(key.size(), 9 + 64);

    const SubtitleDownloadSource source{QStringLiteral("v1"), hashed};
    EXPECT_EQ(SubtitleDownloadSource::decode(source.toJson()), source);
}
