// The files API's list entries and their conversion into file records.
#include "CoreZarnKit/files/HistoryEntry.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <gtest/gtest.h>

using czk::RawEntry;
using nlohmann::json;

namespace {

czk::FileItem convert(const char *entry, bool fromSearch = false)
{
    return RawEntry::decode(json::parse(entry)).toFileItem(fromSearch);
}

// The result is in milliseconds since 1970, although the API sends seconds: an input of 1 compares
// as 1000. An absent date stays absent, so it can be told from the epoch itself.
std::optional<qint64> seconds(const std::optional<QDateTime> &date)
{
    return date ? std::optional<qint64>(date->toMSecsSinceEpoch()) : std::nullopt;
}

} // namespace

TEST(RawEntry, FilesAndFoldersTakeTheirIdsFromTheirOwnMembers)
{
    // The presence of fid makes an entry a file. A file takes its id from fid and its parent from
    // cid; a folder takes its id from cid and its parent from pid. The same cid of 34 is therefore
    // a parent here and the id below.
    auto file = convert(R"({"fid": 12, "cid": 34})");
    EXPECT_FALSE(file.isFolder);
    EXPECT_EQ(file.id, QStringLiteral("12"));
    EXPECT_EQ(file.parentId, QStringLiteral("34"));
    auto folder = convert(R"({"cid": 34, "pid": 0, "vdi": 4, "play_long": 10})");
    EXPECT_TRUE(folder.isFolder);
    EXPECT_EQ(folder.id, QStringLiteral("34"));
    EXPECT_EQ(folder.parentId, QStringLiteral("0"));
    // The video definition is dropped for a folder, though the play duration is kept.
    EXPECT_FALSE(folder.videoDefinition.has_value());
    EXPECT_EQ(folder.playDuration, 10);
    auto empty = convert("{}");
    EXPECT_TRUE(empty.isFolder);
    EXPECT_TRUE(empty.id.isEmpty() && empty.parentId.isEmpty());
    // An empty fid still counts as present: the entry is a file with an empty id, not a folder,
    // and it keeps its video definition.
    auto emptyFid = convert(R"({"fid": "", "vdi": 4})");
    EXPECT_FALSE(emptyFid.isFolder);
    EXPECT_TRUE(emptyFid.id.isEmpty());
    EXPECT_EQ(emptyFid.videoDefinition, 4);
    // ids above 2^53 stay exact, as numbers and as text
    EXPECT_EQ(convert(R"({"fid": 9007199254740993})").id, QStringLiteral("9007199254740993"));
}

TEST(RawEntry, TimesDependOnTheSourceAndReadTextOrNumbers)
{
    // Expected values in milliseconds for the te, tu and tp members, which the entries carry in
    // seconds.
    const qint64 te = 1'700'000'000'000, tu = 1'700'000'500'000, tp = 1'600'000'000'000;
    // In a listing te supplies both the modified and the creation time, and tu the update time; tp
    // is not used for either. The number and the text form read alike.
    auto listed = convert(R"({"fid":"1","te":1700000000,"tu":"1700000500","tp":1600000000})");
    EXPECT_EQ(seconds(listed.modifiedTime), te);
    EXPECT_EQ(seconds(listed.createTime), te);
    EXPECT_EQ(seconds(listed.updateTime), tu);
    // The same entry from a search reads differently: the creation time comes from tp and the
    // update time from te. Passing the wrong flag gives plausible but wrong dates.
    auto searched = convert(R"({"fid":"1","te":1700000000,"tu":"1700000500","tp":1600000000})", true);
    EXPECT_EQ(seconds(searched.createTime), tp);
    EXPECT_EQ(seconds(searched.updateTime), te);

    // A fraction is accepted in a text but not in a JSON number: "1700000000.5" gives te + 500,
    // while 1700000000.5 gives no date. A leading space, a value out of range such as 1e30 and
    // plain words also give no date.
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases = {
        {R"({"fid":"1","te":"1700000000"})", te},
        {R"({"fid":"1","te":" 1700000000"})", std::nullopt},
        {R"({"fid":"1","te":1700000000.5})", std::nullopt},
        {R"({"fid":"1","te":"1700000000.5"})", te + 500},
        {R"({"fid":"1","te":"1e30"})", std::nullopt},
        {R"({"fid":"1","te":"abc"})", std::nullopt},
    };
    for (const auto &[entry, expected] : cases)
        EXPECT_EQ(seconds(convert(entry).modifiedTime), expected) << entry;

    // A zero time means no date, the same as a missing member, and does not become 1 January 1970.
    EXPECT_FALSE(convert(R"({"fid":"1","to":0})").openTime.has_value());
    EXPECT_FALSE(convert(R"({"fid":"1"})").openTime.has_value());
    EXPECT_EQ(seconds(convert(R"({"fid":"1","to":1})").openTime), 1000);
    EXPECT_EQ(seconds(convert(R"({"fid":"1","star_time":"1700500000"})").starTime), 1'700'500'000'000);
    EXPECT_FALSE(convert(R"({"fid":"1","star_time":0})").starTime.has_value());
    // The largest 64-bit number of seconds cannot be turned into milliseconds without overflow, so
    // it reads as absent.
    EXPECT_FALSE(convert(R"({"fid":"1","star_time":9223372036854775807})").starTime.has_value());
}

TEST(RawEntry, FlagsExtensionsStatesAndThumbnails)
{
    struct Case {
        const char *entry;
        bool starred, shared;
    };
    // Only an m of 1 marks a star, so 2 does not, as number or as text. For sh both 1 and 2 mean
    // shared, and 0 or a missing member does not.
    for (const auto &c : std::vector<Case>{{R"({"fid":"1","m":1,"sh":2})", true, true},
                                           {R"({"fid":"1","m":2,"sh":0})", false, false},
                                           {R"({"fid":"1","m":"2"})", false, false},
                                           {R"({"fid":"1","m":"1","sh":"1"})", true, true}}) {
        auto item = convert(c.entry);
        EXPECT_EQ(item.isStarred, c.starred) << c.entry;
        EXPECT_EQ(item.isShared, c.shared) << c.entry;
    }
    // The extension is what follows the last dot, in its original case. A name that only begins
    // with a dot has none, and a trailing slash is dropped before the last path part is examined,
    // so "a/b.Txt/" gives "Txt".
    EXPECT_EQ(convert(R"({"fid":"1","n":"archive.tar.gz"})").ext, QStringLiteral("gz"));
    EXPECT_EQ(convert(R"({"fid":"1","n":"README"})").ext, QString());
    EXPECT_EQ(convert(R"({"fid":"1","n":".profile"})").ext, QString());
    EXPECT_EQ(convert(R"({"fid":"1","n":"a/b.Txt/"})").ext, QStringLiteral("Txt"));
    // A non-empty ico takes precedence over the name, so x.mp4 with mkv gives mkv; an empty one
    // falls back to the name. Folders get no extension even when their name has a dot.
    EXPECT_EQ(convert(R"({"fid":"1","n":"x.mp4","ico":""})").ext, QStringLiteral("mp4"));
    EXPECT_EQ(convert(R"({"fid":"1","n":"x.mp4","ico":"mkv"})").ext, QStringLiteral("mkv"));
    EXPECT_EQ(convert(R"({"cid":"1","n":"x.mp4"})").ext, QString());

    EXPECT_EQ(convert(R"({"fid":"1","sta":11})").receiveStateText, QStringLiteral("违规"));
    // A state without a text of its own gives an empty text that is present, while a missing sta
    // gives no value. Callers can tell the two apart.
    EXPECT_EQ(convert(R"({"fid":"1","sta":13})").receiveStateText, QString());
    EXPECT_FALSE(convert(R"({"fid":"1"})").receiveStateText.has_value());
    EXPECT_EQ(convert(R"({"fid":"1","s":"4096","ispl":1})").size, 4096);
    EXPECT_TRUE(convert(R"({"fid":"1","ispl":1})").showsPlayDuration);

    EXPECT_EQ(convert(R"({"fid":"1","u":"https://t.example/a_100"})").thumbURL, QUrl(QStringLiteral("https://t.example/a_100")));
    // An address that is empty or not a usable URL leaves the thumbnail absent, so no invalid QUrl
    // reaches the record.
    EXPECT_FALSE(convert(R"({"fid":"1","u":"not a url"})").thumbURL.has_value());
    EXPECT_FALSE(convert(R"({"fid":"1","u":""})").thumbURL.has_value());

    auto labelled = convert(R"({"fid":"1","fl":[{"id":7,"name":"Work","color":"#3D7BFF"}]})");
    ASSERT_EQ(labelled.labels.size(), 1);
    EXPECT_EQ(labelled.labels[0].id, QStringLiteral("7"));
}

TEST(RawEntry, WrongTypesOfTextMembersFailTheEntry)
{
    // Text members, the label list and the entry itself are strict about their JSON type, and one
    // mismatch rejects the whole entry.
    for (const char *entry : {R"({"n":5})", R"({"sha":true})", R"({"fl":{}})", R"({"fl":[5]})", R"({"u":[]})", "[]"})
        EXPECT_THROW(RawEntry::decode(json::parse(entry)), czk::JsonDecodingError) << entry;
    // Null is allowed for a text member, and the flexible members fall back to defaults: "x" as a
    // size, a list as the star mark and a fractional fid do not throw.
    EXPECT_NO_THROW(RawEntry::decode(json::parse(R"({"n":null,"s":"x","m":[],"fid":1.5})")));

    auto step = czk::RawPathNode::decode(json::parse(R"({"cid":0,"name":"根目录"})"));
    EXPECT_EQ(step.toPathNode(), (czk::PathNode{QStringLiteral("0"), QStringLiteral("根目录")}));
    // The cid member of a path node has to be there, but its value may be null, which reads as an
    // empty id. Leaving the key out throws, as does a name that is not text.
    EXPECT_EQ(czk::RawPathNode::decode(json::parse(R"({"cid":null,"name":"x"})")).cid.value, QString());
    EXPECT_THROW(czk::RawPathNode::decode(json::parse(R"({"name":"x"})")), czk::JsonDecodingError);
    EXPECT_THROW(czk::RawPathNode::decode(json::parse(R"({"cid":1,"name":2})")), czk::JsonDecodingError);
}

TEST(RawEntry, HistoryAndReceivedEntries)
{
    // History entries use other member names than the list. The zero create_time must again give
    // no date, and the extension is derived from file_name.
    auto history = czk::HistoryEntry::decode(json::parse(
                                                 R"({"id":"h5","file_id":"9","file_name":"clip.mp4","isv":1,"play_long":30,
                                                     "vdi":2,"create_time":0,"update_time":1700000000,"is_mark":"1","current_time":7})"))
                       .toFileItem();
    EXPECT_EQ(history.historyId, QStringLiteral("h5"));
    EXPECT_FALSE(history.createTime.has_value());
    EXPECT_TRUE(history.updateTime.has_value());
    EXPECT_EQ(history.playDuration, 30);
    EXPECT_EQ(history.videoDefinition, 2);
    EXPECT_EQ(history.ext, QStringLiteral("mp4"));
    EXPECT_TRUE(history.isStarred);
    EXPECT_EQ(history.watchedSeconds, 7);
    // Without isv and with category 0 the entry becomes a folder and its play_long is dropped,
    // unlike a folder in the list, which keeps its duration.
    auto notVideo = czk::HistoryEntry::decode(json::parse(R"({"file_category":0,"play_long":30})")).toFileItem();
    EXPECT_TRUE(notVideo.isFolder);
    EXPECT_FALSE(notVideo.playDuration.has_value());

    // With an empty file_id the record takes the entry's own id, 77, and is marked as holding
    // several files.
    auto received = czk::ReceiveEntry::decode(json::parse(R"({"id":77,"file_id":"","share_state":10,"file_category":2})"))
                        .toFileItem();
    EXPECT_EQ(received.id, QStringLiteral("77"));
    EXPECT_EQ(received.receiveStateText, QStringLiteral("已取消"));
    EXPECT_TRUE(received.isMultiFile);
    // An unknown state still gives a text, though an empty one. A share_state_text sent with the
    // entry wins over the built-in wording, and only an entry with no state at all has no text.
    auto unknown = czk::ReceiveEntry::decode(json::parse(R"({"share_state":99})")).toFileItem();
    EXPECT_EQ(unknown.receiveStateText, QString());
    auto named = czk::ReceiveEntry::decode(json::parse(R"({"share_state":1,"share_state_text":"好"})")).toFileItem();
    EXPECT_EQ(named.receiveStateText, QStringLiteral("好"));
    EXPECT_FALSE(czk::ReceiveEntry::decode(json::parse("{}")).toFileItem().receiveStateText.has_value());
}
