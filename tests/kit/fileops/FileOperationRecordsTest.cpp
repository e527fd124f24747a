// The records and answers of the file operations, read from the service's JSON.
#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/fileops/FileLabelAction.h"
#include "CoreZarnKit/fileops/FileOperationAnswers.h"
#include "CoreZarnKit/fileops/ImagePreviewInfo.h"
#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/fileops/MoveConflictCheck.h"
#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/fileops/ShortcutEntry.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/support/NumericText.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <gtest/gtest.h>

using nlohmann::json;
namespace answers = czk::answers;

TEST(FileOperationRecords, NumericTextAndUnixSecondsText)
{
    // A sign is optional and leading zeros are dropped, but digits must fill the whole text: a
    // space, a fraction, an exponent or a trailing letter gives nullopt. The limits are tried from
    // both sides: 9223372036854775807 is read, one more is refused and does not wrap round. The
    // full-width １２ is refused although Unicode counts those characters as digits.
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases = {
        {"12345", 12345}, {"+7", 7}, {"-7", -7}, {"007", 7}, {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()}, {"9223372036854775808", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {" 1", std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt},
        {"１２", std::nullopt}, {"12a", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(czk::parseNumericText(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(czk::dateFromUnixSecondsText(u"1700000000")->toSecsSinceEpoch(), 1700000000);
    // Zero and negative seconds mean "no date" here, not 1970 or earlier, so a record can leave a
    // time unset by sending 0.
    EXPECT_FALSE(czk::dateFromUnixSecondsText(u"0").has_value());
    EXPECT_FALSE(czk::dateFromUnixSecondsText(u"-5").has_value());
    // parseNumericText reads this value, but QDateTime counts in milliseconds and a thousand times
    // this number does not fit in a qint64, so the date helper needs an upper bound of its own.
    EXPECT_FALSE(czk::dateFromUnixSecondsText(u"9223372036854775807").has_value());
}

TEST(FileOperationRecords, LabelsReadLenientlyAndWriteAllMembers)
{
    // The numeric id becomes the text "12", and create_time is read from text. file_count is taken
    // from a number only: "5" leaves it 0, while the 3 further down is kept.
    const auto label = czk::FileLabel::decode(json::parse(R"({"id":12,"create_time":"1700000000","file_count":"5"})"));
    EXPECT_EQ(label, (czk::FileLabel{QStringLiteral("12"), {}, {}, 0, 1700000000}));
    EXPECT_EQ(czk::FileLabel::decode(json::parse(R"({"create_time":"+42"})")).createTime, 42);
    // A create_time that is not a whole number costs that one member, which becomes 0, and the
    // rest of the label is still read.
    for (const char *bad : {R"({"create_time":" 42"})", R"({"create_time":"4.2"})", R"({"create_time":"x"})",
                            R"({"create_time":true})"})
        EXPECT_EQ(czk::FileLabel::decode(json::parse(bad)).createTime, 0) << bad;
    EXPECT_EQ(czk::FileLabel::decode(json::parse(R"({"id":true,"name":5,"file_count":3})")),
              (czk::FileLabel{{}, {}, {}, 3, 0}));
    // Empty members are written too, and create_time goes out as a number although it came in as
    // text. decode accepts both forms, which is what makes the round trip below hold.
    const json written = label.toJson();
    EXPECT_EQ(written, json::parse(R"({"id":"12","name":"","color":"","file_count":0,"create_time":1700000000})"));
    EXPECT_EQ(czk::FileLabel::decode(written), label);
    // Leniency ends at the shape of the record: a label that is not an object throws, and one such
    // entry fails the whole list, so a caller never gets a list with labels silently missing.
    EXPECT_THROW(czk::FileLabel::decodeList(json::parse(R"([{"id":"1"}, 5])")), czk::JsonDecodingError);
    EXPECT_THROW(czk::FileLabel::decode(json::parse("\"x\"")), czk::JsonDecodingError);
}

TEST(FileOperationRecords, ChoiceTextsAndMoveConflicts)
{
    EXPECT_EQ(czk::toRaw(czk::MoveConflictAction::keepBoth), QStringLiteral("keep_both"));
    EXPECT_EQ(czk::moveConflictActionFromRaw(QStringLiteral("merge")), czk::MoveConflictAction::merge);
    // The raw texts are matched with their case, and unknown or empty text gives nullopt, so no
    // action is picked by default.
    EXPECT_FALSE(czk::moveConflictActionFromRaw(QStringLiteral("Merge")).has_value());
    EXPECT_EQ(czk::fileLabelActionFromRaw(QStringLiteral("reset")), czk::FileLabelAction::reset);
    EXPECT_FALSE(czk::fileLabelActionFromRaw(QString()).has_value());

    using Kind = czk::MoveConflict::Kind;
    for (auto kind : {Kind::fileFile, Kind::folderFolder, Kind::fileFolder, Kind::folderFile})
        EXPECT_EQ(czk::MoveConflict::isTypeMismatch(kind), kind == Kind::fileFolder || kind == Kind::folderFile);

    // Four entries, each odd in its own way: a numeric id above 2^53 with its type as text, a null
    // type with an unknown conflict_type, a numeric type with no conflict_type, and an entry with
    // nothing but its id.
    const auto check = czk::MoveConflictCheck::decode(json::parse(R"({"has_conflict":true,"move_total":"3","conflict_list":[
        {"source_fid":9007199254741002,"source_name":"a","source_type":"0","target_name":"a","conflict_type":"folder_file"},
        {"source_fid":"2","source_type":null,"conflict_type":"weird"},
        {"source_fid":"3","source_type":1},
        {"source_fid":"4"}]})"));
    EXPECT_TRUE(check.hasConflict);
    EXPECT_EQ(check.moveTotal, 3);
    ASSERT_EQ(check.conflicts.size(), 4);
    // source_type "0" is a folder, and the id keeps all its digits when it turns into text.
    EXPECT_EQ(check.conflicts[0], (czk::MoveConflict{QStringLiteral("9007199254741002"), "a", true, "a", Kind::folderFile}));
    // A null source_type counts as a folder, whereas a missing one, as in the last entry, counts
    // as a file. The two cases have to stay apart when this decoding is changed.
    EXPECT_TRUE(check.conflicts[1].sourceIsFolder);
    // An unknown conflict_type falls back to fileFile, which isTypeMismatch does not count as a
    // mismatch.
    EXPECT_EQ(check.conflicts[1].kind, Kind::fileFile);
    EXPECT_FALSE(check.conflicts[2].sourceIsFolder);
    EXPECT_FALSE(check.conflicts[3].sourceIsFolder);

    // has_conflict must be a real boolean, so 1 reads as false, while move_total takes a number
    // here and took text above.
    const auto odd = czk::MoveConflictCheck::decode(json::parse(R"({"has_conflict":1,"move_total":2,"conflict_list":5})"));
    EXPECT_FALSE(odd.hasConflict);
    EXPECT_EQ(odd.moveTotal, 2);
    EXPECT_TRUE(odd.conflicts.isEmpty());
    // One entry that is not an object empties the whole conflict list without an error, unlike
    // FileLabel::decodeList, which throws for the same mistake.
    EXPECT_TRUE(czk::MoveConflictCheck::decode(json::parse(R"({"conflict_list":[{"source_fid":"1"},3]})")).conflicts.isEmpty());
}

TEST(FileOperationRecords, DuplicatesAndShortcuts)
{
    auto read = [](const char *text) { return czk::DuplicateFile::decode(json::parse(text)); };
    // Without paths the parent is "0" and not empty, and a te of 0 leaves the upload time unset.
    const auto noPaths = read(R"({"fid":5,"te":0,"fs":"12345"})");
    EXPECT_EQ(noPaths.id, QStringLiteral("5"));
    EXPECT_EQ(noPaths.parentId, QStringLiteral("0"));
    EXPECT_FALSE(noPaths.uploadTime.has_value());
    EXPECT_EQ(noPaths.size, 12345);
    EXPECT_EQ(read(R"({"paths":{"file_name":"文档"}})").parentName, QStringLiteral("文档"));
    EXPECT_EQ(read(R"({"paths":{"file_name":"文档"}})").parentId, QStringLiteral("0"));
    // An empty file_id that was really sent is kept as it is; the "0" stands in just for a missing
    // one.
    EXPECT_EQ(read(R"({"paths":{"file_id":""}})").parentId, QString());
    // A file_name of the wrong type makes the whole paths object unusable, so the good file_id "7"
    // is dropped with it and the parent is "0" again.
    EXPECT_EQ(read(R"({"paths":{"file_id":"7","file_name":3}})").parentId, QStringLiteral("0"));
    EXPECT_EQ(read(R"({"te":1700000000})").uploadTime->toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(read(R"({"fs":"12.5"})").size, 0);
    EXPECT_EQ(read(R"({"fs":12})").size, 12);
    auto a = read(R"({"fid":"1","te":"1700000000"})");
    auto b = read(R"({"fid":"1"})");
    // Equality covers the upload time as well, so two records with one id can differ. Code that
    // looks for the same file has to compare ids.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id, b.id);

    EXPECT_EQ(czk::ShortcutEntry::decode(json::parse(R"({"file_id":"1","file_name":"x"})")),
              (czk::ShortcutEntry{QStringLiteral("1"), QStringLiteral("x")}));
    // Shortcuts are strict about the id: a number throws here, where DuplicateFile turns 5 into
    // "5".
    EXPECT_THROW(czk::ShortcutEntry::decode(json::parse(R"({"file_id":1,"file_name":"x"})")), czk::JsonDecodingError);
}

TEST(FileOperationRecords, RawAnswersAndPayloads)
{
    // state may be a boolean or the number 1, but the text "true" is not success. An errno sent as
    // text is still read.
    EXPECT_TRUE(answers::AddFolderResponse::decode(json::parse(R"({"state":1})")).state);
    EXPECT_FALSE(answers::AddFolderResponse::decode(json::parse(R"({"state":"true"})")).state);
    EXPECT_EQ(answers::AddFolderResponse::decode(json::parse(R"({"errno":"990009"})")).errnoCode, 990009);

    auto show = [](const char *payload) { return json::parse(payload).get<answers::ShowData>().show; };
    // A missing, null, boolean, empty or unreadable show gives 1. Whole numbers, also as text,
    // replace that default, so "0" really is 0.
    for (const char *one : {"{}", R"({"show":null})", R"({"show":true})", R"({"show":""})", R"({"show":"x"})"})
        EXPECT_EQ(show(one), 1) << one;
    EXPECT_EQ(show(R"({"show":0})"), 0);
    EXPECT_EQ(show(R"({"show":"0"})"), 0);
    EXPECT_EQ(show(R"({"show":"-1"})"), -1);

    EXPECT_EQ(json::parse(R"({"id":77})").get<answers::AddLabelData>().id, QStringLiteral("77"));
    EXPECT_EQ(json::parse(R"({"id":null})").get<answers::AddLabelData>().id, QString());
    EXPECT_EQ(json::parse(R"({"export_id":9})").get<answers::ExportStartData>().exportId, QStringLiteral("9"));

    // Runs the two steps of a status query: the payload is read as ExportStatusData, then
    // dirTreeExport decides whether it describes a finished export.
    auto status = [](const char *payload) {
        return answers::dirTreeExport(json::parse(payload).get<answers::ExportStatusData>());
    };
    // An empty pick_code means the export is not finished, even with a file_id present. This
    // nullopt is what keeps awaitTreeExport asking.
    EXPECT_FALSE(status(R"({"file_id":"5","pick_code":""})").has_value());
    EXPECT_EQ(status(R"({"file_id":5,"pick_code":"pc"})")->fileName, QStringLiteral("目录树.txt"));
    EXPECT_EQ(status(R"({"file_id":"5","pick_code":"pc","file_name":"t.txt"})")->fileName, QStringLiteral("t.txt"));
    EXPECT_FALSE(answers::dirTreeExport(std::nullopt).has_value());

    const auto cover = answers::coverDisplayResult(json::parse(R"({"video_count":"3"})").get<answers::CoverData>());
    EXPECT_EQ(std::tuple(cover.affected, cover.video, cover.audio), std::tuple(0, 3, 0));
    const auto none = answers::coverDisplayResult(std::nullopt);
    EXPECT_EQ(std::tuple(none.affected, none.video, none.audio), std::tuple(0, 0, 0));

    // These reads go through get, so the test asks for no more than a std::exception; the decode
    // functions are held to JsonDecodingError.
    EXPECT_THROW(json::parse(R"({"list":[{"id":"1"},5]})").get<answers::LabelListData>(), std::exception);
    EXPECT_EQ(json::parse(R"({"list":[{"id":"1"}]})").get<answers::LabelListData>().list->at(0).name, QString());
    EXPECT_THROW(json::parse(R"({"list":[{"file_id":"1"}]})").get<answers::ShortcutListData>(), std::exception);

    // the search answers are strict, but page_size and errno are lenient
    EXPECT_THROW(answers::SearchResponse::decode(json::parse(R"({"state":1})")), czk::JsonDecodingError);
    EXPECT_THROW(answers::SearchResponse::decode(json::parse(R"({"state":true,"count":"5"})")), czk::JsonDecodingError);
    const auto search = answers::SearchResponse::decode(json::parse(R"({"state":true,"page_size":"50","errno":"3"})"));
    EXPECT_EQ(search.pageSize, 50);
    EXPECT_EQ(search.errnoCode, 3);
    EXPECT_FALSE(search.count.has_value() || search.data.has_value());

    EXPECT_THROW(answers::FolderPlayLengthResponse::decode(json::parse(R"({"data":[]})")), czk::JsonDecodingError);
    // The lengths arrive as text and are stored as numbers: "120" under folder "5" becomes 120. An
    // array in place of the object throws, even when it is empty.
    EXPECT_EQ(answers::FolderPlayLengthResponse::decode(json::parse(R"({"data":{"5":"120"}})")).data->value("5"), 120);
    EXPECT_THROW(answers::DescriptionResponse::decode(json::parse(R"({"desc":5})")), czk::JsonDecodingError);
}

TEST(FileOperationRecords, PropertiesConversion)
{
    using Language = czk::APIClient::LanguageCookie;
    // Flags come as a number or as text, a time of 0 or "0" means unset, and the first path node
    // is the root, whose id is "0".
    const auto answer = answers::PropertiesResponse::decode(json::parse(R"({
        "file_category":0, "is_mark":1, "show_play_long":"1", "open_time":0, "ctime":"1700000000", "ptime":"0",
        "paths":[{"file_id":"0","file_name":"ignored"},{"file_id":123,"file_name":"项目"}], "fl":[{"id":"1"}]})"));
    const auto english = answers::fileProperties(answer, Language::english);
    EXPECT_TRUE(english.isFolder);
    EXPECT_TRUE(english.isStarred);
    EXPECT_TRUE(english.showPlayLong);
    EXPECT_FALSE(english.openTime.has_value());
    EXPECT_EQ(english.createTime->toSecsSinceEpoch(), 1700000000);
    EXPECT_FALSE(english.uploadTime.has_value());
    ASSERT_EQ(english.pathNodes.size(), 2);
    // The root's name comes from the language and the file_name sent for it is ignored. The other
    // nodes keep the service's name, so the same answer gives "Root / 项目" or "根目录 / 项目".
    EXPECT_EQ(english.pathNodes[0].name, QStringLiteral("Root"));
    EXPECT_EQ(english.pathNodes[1].id, QStringLiteral("123"));
    EXPECT_EQ(english.pathText, QStringLiteral("Root / 项目"));
    EXPECT_EQ(english.labels.size(), 1);
    EXPECT_EQ(answers::fileProperties(answer, Language::traditionalChinese).pathNodes[0].name, QStringLiteral("根目錄"));
    EXPECT_EQ(answers::fileProperties(answer, Language::simplifiedChinese).pathText, QStringLiteral("根目录 / 项目"));

    const auto empty = answers::fileProperties(answers::PropertiesResponse::decode(json::parse(R"({"paths":[]})")),
                                               Language::english);
    EXPECT_TRUE(empty.pathNodes.isEmpty());
    // With no path nodes the text falls back to 根目录, even when the language is English. A path
    // whose single node has no name ends in the same fallback.
    EXPECT_EQ(empty.pathText, QStringLiteral("根目录"));
    EXPECT_FALSE(empty.isFolder);
    const auto unnamed = answers::fileProperties(
        answers::PropertiesResponse::decode(json::parse(R"({"paths":[{"file_id":"5"}],"show_play_long":2})")), Language::english);
    EXPECT_EQ(unnamed.pathText, QStringLiteral("根目录"));
    // Only 1 was seen to switch the flag on; a 2 leaves it off.
    EXPECT_FALSE(unnamed.showPlayLong);
    EXPECT_THROW(answers::PropertiesResponse::decode(json::parse(R"({"size":5})")), czk::JsonDecodingError);
}

TEST(FileOperationRecords, ImagePreviewVariantsAndExif)
{
    auto info = [](const char *text) { return czk::ImagePreviewInfo::decode(json::parse(text)); };
    // The number after the last underscore is the variant's size. Of 100, 400, 800 and 1440 the
    // thumbnail takes the 100 and the preview the 800, not the largest.
    const auto plain = info(R"({"url":"https://i.example/a_100","all_url":["https://i.example/a_400","https://i.example/a_800","https://i.example/a_1440"]})");
    EXPECT_EQ(plain.thumbnailURL(), QUrl("https://i.example/a_100"));
    EXPECT_EQ(plain.previewURL(), QUrl("https://i.example/a_800"));

    // There is no 800 here, so the preview takes the largest, and of two with 1440 the one listed
    // first. The sizes 0 and -3 still count among the five variants, but the thumbnail passes over
    // them for 200.
    const auto largest = info(R"({"all_url":["https://i.example/a_1440","https://i.example/b_1440","https://i.example/a_200","https://i.example/x_0","https://i.example/y_-3"]})");
    EXPECT_EQ(largest.previewURL(), QUrl("https://i.example/a_1440"));
    EXPECT_EQ(largest.thumbnailURL(), QUrl("https://i.example/a_200"));
    EXPECT_EQ(largest.sizeVariants().size(), 5);

    // "a_800.jpg" and "abc" do not end in a number, so neither is a variant. Both choices then
    // fall back to url, and to nothing when url is missing too.
    const auto noVariants = info(R"({"url":"https://i.example/a_800.jpg","all_url":["https://i.example/abc"]})");
    EXPECT_TRUE(noVariants.sizeVariants().isEmpty());
    EXPECT_EQ(noVariants.thumbnailURL(), QUrl("https://i.example/a_800.jpg"));
    EXPECT_EQ(noVariants.previewURL(), QUrl("https://i.example/a_800.jpg"));
    EXPECT_FALSE(info(R"({"all_url":["https://i.example/abc"]})").previewURL().has_value());
    // A last path part that is a bare number counts as a size as well, without an underscore.
    EXPECT_EQ(info(R"({"url":"https://i.example/800"})").sizeVariants().value(0).second, 800);

    EXPECT_EQ(info(R"({"all_url":["https://i.example/a_1","not a url"]})").allURL.size(), 1);
    EXPECT_TRUE(info(R"({"all_url":"https://i.example/a_1"})").allURL.isEmpty());
    EXPECT_FALSE(info(R"({"url":5,"file_name":7})").url.has_value());

    const auto exif = czk::PhotoExifInfo::decode(json::parse(R"({"w":"4032","e":{"Image.Model":null,"ISO":100,"F":2.8}})"));
    EXPECT_EQ(exif.width, 4032);
    EXPECT_EQ(exif.height, 0);
    EXPECT_TRUE(exif.hasCameraInfo());
    // The "missing" default tells an absent tag from an empty one: a null and the fraction 2.8
    // both keep their key with empty text, while the whole number 100 becomes "100".
    EXPECT_EQ(exif.exif.value("Image.Model", "missing"), QString());
    EXPECT_EQ(exif.exif.value("ISO"), QStringLiteral("100"));
    EXPECT_EQ(exif.exif.value("F", "missing"), QString());
    const auto bare = czk::PhotoExifInfo::decode(json::parse(R"({"e":[]})"));
    EXPECT_TRUE(bare.exif.isEmpty());
    EXPECT_FALSE(bare.hasCameraInfo());
}

// A camera held upright stores its picture on its side with an orientation that turns it: the
// sides shown are the stored ones swapped for orientations 5 to 8, whatever key names the tag.
TEST(FileOperationRecords, ExifSidesAsShownAndTheTimeTaken)
{
    // Every picture is stored 4000 by 6000. A blank Image.Orientation gives way to the plain
    // Orientation key. A 9 or words in place of a number leave the sides as stored.
    const struct {
        const char *e;
        qint64 width;
        qint64 height;
    } sides[] = {
        {R"({"Image.Orientation":"1"})", 4000, 6000}, {R"({"Image.Orientation":"4"})", 4000, 6000},
        {R"({"Image.Orientation":5})", 6000, 4000},   {R"({"Image.Orientation":"6"})", 6000, 4000},
        {R"({"Orientation":"8"})", 6000, 4000},       {R"({"Image.Orientation":"","Orientation":"7"})", 6000, 4000},
        {R"({})", 4000, 6000},                        {R"({"Image.Orientation":"9"})", 4000, 6000},
        {R"({"Image.Orientation":"Rotate 90 CW"})", 4000, 6000},
    };
    for (const auto &c : sides) {
        const auto exif = czk::PhotoExifInfo::decode(
            json::parse(std::string(R"({"w":4000,"h":6000,"e":)") + c.e + "}"));
        EXPECT_EQ(exif.shownWidth(), c.width) << c.e;
        EXPECT_EQ(exif.shownHeight(), c.height) << c.e;
    }

    // A blank tag is passed over for the next key. Image.DateTime alone gives no time taken,
    // because it can be the time of a later edit.
    const struct {
        const char *e;
        std::optional<QString> taken;
    } times[] = {
        {R"({"Photo.DateTimeOriginal":"2024:05:01 10:20:30","Image.DateTime":"2024:06:02 08:15:00"})", "2024:05:01 10:20:30"},
        {R"({"Photo.DateTimeOriginal":" ","DateTimeOriginal":"2023:01:02 03:04:05"})", "2023:01:02 03:04:05"},
        {R"({"Image.DateTime":"2024:06:02 08:15:00"})", std::nullopt},
    };
    for (const auto &c : times)
        EXPECT_EQ(czk::PhotoExifInfo::decode(json::parse(std::string(R"({"e":)") + c.e + "}")).takenTime(), c.taken) << c.e;
}
