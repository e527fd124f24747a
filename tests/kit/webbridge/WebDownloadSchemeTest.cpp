#include "CoreZarnKit/webbridge/WebDownloadScheme.h"

#include <gtest/gtest.h>

using czk::WebDownloadScheme;
using File = WebDownloadScheme::FileEntry;
using Folder = WebDownloadScheme::FolderEntry;

namespace {

std::optional<WebDownloadScheme::Request> parse(const QString &query)
{
    return WebDownloadScheme::parse(QStringLiteral("quorvel://download?") + query);
}

// Counts up from first, so a count of 30 from 100 ends at 129.
QString numbered(const QString &prefix, int count, int first = 1)
{
    QStringList pieces;
    for (int i = first; i < first + count; ++i)
        pieces << prefix + QString::number(i);
    return pieces.join(u',');
}

} // namespace

TEST(WebDownloadScheme, ReadsTheServicesLink)
{
    const auto request = parse("uid=20481&files=aaa1,bbb2&folders=3001:ccc3,3002&names=a.mp4,b.zip,Photos");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->uid, 20481);
    EXPECT_EQ(request->files, (QList<File>{{"aaa1", "a.mp4"}, {"bbb2", "b.zip"}}));
    // Names go to the files first and then to the folders: the third, "Photos", falls to 3001, and
    // 3002 gets none. The part after the colon is the folder's pick code.
    EXPECT_EQ(request->folders, (QList<Folder>{{"3001", "ccc3", "Photos"}, {"3002", std::nullopt, std::nullopt}}));
    EXPECT_EQ(request->itemCount(), 4);
}

TEST(WebDownloadScheme, PrefixUidAndRepeatedItems)
{
    EXPECT_EQ(parse("uid=5&files=abc")->files, (QList<File>{{"abc", std::nullopt}}));
    // The prefix is matched by letter case but not to a word's end, so "downloads" passes below.
    EXPECT_FALSE(WebDownloadScheme::parse(QStringLiteral("QUORVEL://download?uid=5&files=abc")));
    EXPECT_EQ(WebDownloadScheme::parse(QStringLiteral("quorvel://downloads?uid=5&files=abc"))->uid, 5);
    EXPECT_FALSE(WebDownloadScheme::parse(std::nullopt));
    EXPECT_FALSE(WebDownloadScheme::parse(QStringLiteral("quorvel://quickupload")));
    EXPECT_FALSE(WebDownloadScheme::parse(QStringLiteral("quorvel://download?uid=5&files=a b")))
        << "a blank is no URL character";
    // The uid must be positive and fit 64 signed bits; 9223372036854775808 is 2^63, one too many.
    for (const char *uid : {"0", "-3", "12a", "", "9223372036854775808", " 5"})
        EXPECT_FALSE(parse(QStringLiteral("uid=%1&files=abc").arg(QLatin1String(uid)))) << uid;
    EXPECT_EQ(parse("uid=+7&files=abc")->uid, 7);
    EXPECT_EQ(parse("uid=007&files=abc")->uid, 7);
    EXPECT_FALSE(parse("uid=5&files=abc&uid")) << "a valueless item takes its name out";
    // Of repeated items the last one counts.
    EXPECT_EQ(parse("uid=1&uid=2&files=abc")->uid, 2);
    EXPECT_FALSE(parse("uid=5")) << "no entry";
    EXPECT_FALSE(parse("uid=5&files=a-1"));
    // Decoded, "%31" would be "1" and the code would be valid; names, in contrast, are decoded.
    EXPECT_FALSE(parse("uid=5&files=a%31")) << "pick codes are read as written";
}

TEST(WebDownloadScheme, NamesCountEveryPieceOfFilesThenFolders)
{
    // The empty piece between the commas yields no file but still uses up "y", so "b2" gets "z".
    // The refused "bad!" below uses up "beta" in the same way.
    EXPECT_EQ(parse("uid=5&files=a1,,b2&names=x,y,z")->files, (QList<File>{{"a1", "x"}, {"b2", "z"}}));
    const auto mixed = parse("uid=5&files=f1,bad!&folders=9&names=alpha,beta,gamma");
    EXPECT_EQ(mixed->files, (QList<File>{{"f1", "alpha"}}));
    EXPECT_EQ(mixed->folders, (QList<Folder>{{"9", std::nullopt, "gamma"}}));
    // Names are split at the commas before they are decoded, so an escaped comma stays inside its
    // name. A broken escape such as "%zz" is kept as written, and a plus is not turned into a
    // blank.
    EXPECT_EQ(parse("uid=5&files=a1,b2&names=a%2Cb,%zz")->files, (QList<File>{{"a1", "a,b"}, {"b2", "%zz"}}));
    EXPECT_EQ(parse("uid=5&files=a1&names=%E7%85%A7+1")->files, (QList<File>{{"a1", "照+1"}}));
    EXPECT_EQ(parse("uid=5&files=a1&names=")->files, (QList<File>{{"a1", std::nullopt}}));
}

TEST(WebDownloadScheme, FolderPieces)
{
    // A bad pick code costs the folder only its code, as in "12:" and "12:a:b", while a missing or
    // non-numeric id drops the piece. Repeated ids are not merged, and "007" keeps its zeros.
    const auto request = parse("uid=5&folders=12:ab,12,12:,:ab,1a:ab,12:a:b,007");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->folders, (QList<Folder>{{"12", "ab", std::nullopt},
                                               {"12", std::nullopt, std::nullopt},
                                               {"12", std::nullopt, std::nullopt},
                                               {"12", std::nullopt, std::nullopt},
                                               {"007", std::nullopt, std::nullopt}}));
}

TEST(WebDownloadScheme, AtMostFiftyEntriesFilesFirst)
{
    const auto many = parse("uid=5&files=" + numbered("f", 60) + "&folders=1,2");
    EXPECT_EQ(many->files.size(), 50);
    EXPECT_EQ(many->files.last().pickCode, "f50");
    EXPECT_TRUE(many->folders.isEmpty());
    // Thirty files leave twenty of the fifty places, so the folders 100 to 119 are kept and the
    // rest are cut.
    const auto half = parse("uid=5&files=" + numbered("f", 30) + "&folders=" + numbered("", 30, 100));
    EXPECT_EQ(half->files.size(), 30);
    EXPECT_EQ(half->folders.size(), 20);
    EXPECT_EQ(half->folders.last().cid, "119");
    // Every piece is refused, which counts the same as a link with no entries.
    EXPECT_FALSE(parse("uid=5&files=a-b,c!&folders=x"));
}
