// The file record, its stored JSON form and the small listing types.
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/PathNode.h"
#include "CoreZarnKit/files/RecentOperationItem.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <gtest/gtest.h>

using czk::FileItem;
using nlohmann::json;

namespace {

// Sets only id, parentId, name and ext, so the optional members stay absent. The ids lie above
// 2^53: a double cannot hold 9007199254740993, so a stored form that turned ids into numbers would
// fail the round trip.
FileItem bareFile()
{
    FileItem item;
    item.id = QStringLiteral("9007199254741001");
    item.parentId = QStringLiteral("9007199254740993");
    item.name = QStringLiteral("年度报告 2023.pdf");
    item.ext = QStringLiteral("pdf");
    return item;
}

// Gives a value to each optional member that the bare record leaves absent, and moves the flags
// and counters off their defaults, so that a member lost in storage makes the records unequal.
FileItem fullFile()
{
    FileItem item = bareFile();
    item.size = 1048576;
    item.modifiedTime = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The half second checks that the stored form keeps fractions of a second.
    item.createTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC);
    // This is the start of 2001 in UTC, stored as 0. A present time of 0 must not be mistaken for
    // an absent one.
    item.updateTime = QDateTime::fromSecsSinceEpoch(978'307'200, Qt::UTC);
    item.openTime = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    item.sha1 = QStringLiteral("ABC");
    item.pickCode = QStringLiteral("pc1");
    item.isStarred = item.isTop = item.isHidden = true;
    item.labels = {czk::FileLabel{QStringLiteral("12"), QStringLiteral("重要"), QStringLiteral("#FF0000"), 3, 1700000000}};
    item.starTime = QDateTime::fromSecsSinceEpoch(1'700'500'000, Qt::UTC);
    // The escaped blank in the query has to survive storing and reading without being decoded or
    // escaped twice.
    item.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/a_100?x=1%202"));
    item.playDuration = 3725;
    item.watchedSeconds = 61;
    item.videoDefinition = 4;
    item.score = 5;
    item.hasRemark = item.showsPlayDuration = true;
    item.historyId = QStringLiteral("h1");
    item.receiveState = 11;
    item.receiveStateText = QStringLiteral("违规");
    item.parentName = QStringLiteral("文档");
    item.isMultiFile = item.isShared = true;
    return item;
}

} // namespace

TEST(FileItem, StoredFormRoundTripsAndLeavesAbsentMembersOut)
{
    const FileItem bare = bareFile();
    const json encoded = bare.toJson();
    for (const char *absent : {"sha1", "pickCode", "modifiedTime", "createTime", "updateTime", "openTime", "starTime",
                               "thumbURL", "playDuration", "videoDefinition", "historyId", "receiveState",
                               "receiveStateText", "parentName"})
        EXPECT_FALSE(encoded.contains(absent)) << absent;
    // These 16 members are written even for a bare record. The full one adds the 14 names listed
    // above, which makes the 30 expected below.
    EXPECT_EQ(encoded.size(), 16u);
    // Going through dump and parse tests the text form, not just the json object in memory.
    EXPECT_EQ(FileItem::decode(json::parse(encoded.dump())), bare);

    const FileItem full = fullFile();
    const json fullJson = json::parse(full.toJson().dump());
    EXPECT_EQ(fullJson.size(), 30u);
    EXPECT_EQ(FileItem::decode(fullJson), full);
    // times are seconds since 2001 with fraction; 2001 itself is 0
    EXPECT_DOUBLE_EQ(fullJson["modifiedTime"].get<double>(), 721'692'800.0);
    // 1,700,000,000.5 seconds since 1970 less the 978,307,200 seconds up to 2001 gives
    // 721,692,800.5.
    EXPECT_DOUBLE_EQ(fullJson["createTime"].get<double>(), 721'692'800.5);
    EXPECT_EQ(fullJson["updateTime"].get<double>(), 0.0);
    EXPECT_TRUE(fullJson["labels"][0]["id"].is_string());
}

TEST(FileItem, StoredFormIsReadStrictly)
{
    const json good = fullFile().toJson();
    // Changes one member of a valid record, so a decoding error can only come from that member.
    auto withMember = [&](const char *key, json value) {
        json copy = good;
        copy[key] = std::move(value);
        return copy;
    };
    auto without = [&](const char *key) {
        json copy = good;
        copy.erase(key);
        return copy;
    };
    // optional members may be null; required ones may not be missing, null or mistyped
    EXPECT_FALSE(FileItem::decode(withMember("openTime", nullptr)).openTime.has_value());
    EXPECT_FALSE(FileItem::decode(withMember("sha1", nullptr)).sha1.has_value());
    // 1e19 is a whole number but exceeds the signed 64-bit maximum of about 9.22e18, so it must be
    // refused instead of wrapped. Flags take only true or false, so 1 does not pass for isFolder.
    const std::vector<std::pair<const char *, json>> bad = {
        {"isShared", nullptr}, {"size", "5"}, {"size", 1.5}, {"size", 1e19}, {"isFolder", 1},
        {"thumbURL", "not a url"}, {"sha1", 5}, {"labels", json::array({5})}, {"openTime", "0"}, {"name", nullptr},
    };
    for (const auto &[key, value] : bad)
        EXPECT_THROW(FileItem::decode(withMember(key, value)), czk::JsonDecodingError) << key << " " << value.dump();
    EXPECT_THROW(FileItem::decode(without("isShared")), czk::JsonDecodingError);
    EXPECT_THROW(FileItem::decode(json::array()), czk::JsonDecodingError);
    // whole numbers written with a fraction read as integers; unknown members are ignored
    EXPECT_EQ(FileItem::decode(withMember("size", 7.0)).size, 7);
    EXPECT_NO_THROW(FileItem::decode(withMember("somethingNew", "x")));
}

TEST(FileItem, EqualityIdentityAndDefinitionLabels)
{
    FileItem a = fullFile();
    FileItem b = a;
    // One differing member makes the records unequal even though the id is the same: equality
    // compares content, not identity.
    b.watchedSeconds = 62;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id, b.id);
    // canonically equivalent names are equal
    b = a;
    // The first name uses a single code point for the accented letter, the second an e followed by
    // a combining accent. A plain QString comparison calls them different, so the record's
    // equality has to normalize names.
    a.name = QStringLiteral("Caf\u00e9");
    b.name = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);
    b.thumbURL.reset();
    EXPECT_NE(a, b);

    FileItem video = bareFile();
    // Codes without a label, here 6 and 0, give nothing, just as an absent code does; there is no
    // fallback text.
    const std::vector<std::pair<std::optional<qint64>, std::optional<QString>>> labels = {
        {5, QStringLiteral("4K")}, {100, QStringLiteral("原画")}, {1, QStringLiteral("标清")}, {4, QStringLiteral("1080P")},
        {6, std::nullopt}, {0, std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto &[code, label] : labels) {
        video.videoDefinition = code;
        EXPECT_EQ(video.definitionLabel(), label);
    }
    // Code 5 gave 4K for a file just above. On a folder the same code must give no label.
    video.videoDefinition = 5;
    video.isFolder = true;
    EXPECT_FALSE(video.definitionLabel().has_value());
}

TEST(FileItem, SortFieldsFiltersPathNodesAndRecentOperations)
{
    EXPECT_EQ(czk::FileSort::fieldFromRaw(QStringLiteral("file_name")), czk::FileSort::Field::name);
    EXPECT_EQ(czk::FileSort::fieldFromRaw(QStringLiteral("user_ptime")), czk::FileSort::Field::createTime);
    // Raw names match by exact case, and unknown or empty text gives no field instead of a default
    // one.
    EXPECT_FALSE(czk::FileSort::fieldFromRaw(QStringLiteral("FILE_NAME")).has_value());
    EXPECT_FALSE(czk::FileSort::fieldFromRaw(QString()).has_value());
    EXPECT_EQ(czk::FileSort::toRaw(czk::FileSort::Field::starTime), QStringLiteral("star_time"));

    // The accepted raw values end at 0 and 7; the neighbours on both sides, -1 and 8, give no
    // filter.
    EXPECT_EQ(czk::fileTypeFilterFromRaw(0), czk::FileTypeFilter::all);
    EXPECT_EQ(czk::fileTypeFilterFromRaw(7), czk::FileTypeFilter::book);
    EXPECT_FALSE(czk::fileTypeFilterFromRaw(8).has_value());
    EXPECT_FALSE(czk::fileTypeFilterFromRaw(-1).has_value());

    EXPECT_EQ(czk::PathNode::decode(json::parse(R"({"id":"0","name":"根目录"})")),
              (czk::PathNode{QStringLiteral("0"), QStringLiteral("根目录")}));
    // A numeric id is refused, not converted to text, so 0 and "0" are not interchangeable.
    EXPECT_THROW(czk::PathNode::decode(json::parse(R"({"id":0,"name":"x"})")), czk::JsonDecodingError);

    // id() prefers the history id and falls back to the file's id when the history id is absent or
    // empty, so an empty string never becomes an identity.
    czk::RecentOperationItem item{bareFile(), std::nullopt};
    EXPECT_EQ(item.id(), bareFile().id);
    item.file.historyId = QString();
    EXPECT_EQ(item.id(), bareFile().id);
    item.file.historyId = QStringLiteral("h9");
    EXPECT_EQ(item.id(), QStringLiteral("h9"));
}
