// The upload task record and its stored JSON form.
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <gtest/gtest.h>

using czk::MultipartResumeState;
using czk::UploadTaskState;
using Status = UploadTaskState::Status;

namespace {

// The smallest record that decodes. Each call parses a new object, so a test can change or erase
// keys without affecting the others.
nlohmann::json required()
{
    return nlohmann::json::parse(R"({"id":"A","fileName":"a.bin","sourceBookmark":"L2hvbWUvYS5iaW4=",
        "sourcePath":"/home/a.bin","targetDirectoryId":"0","totalBytes":10,"sentBytes":0,"status":"waiting",
        "addedAt":12.5})");
}

// A record with the optional fields filled in, built on the required ones. Tests remove keys from
// its JSON to see which may be missing, so a new optional field should be set here too.
UploadTaskState full()
{
    UploadTaskState task = UploadTaskState::decode(required());
    task.errorMessage = czk::UserText::of(QStringLiteral("上传到存储服务失败（HTTP %lld），请稍后重试"), 503);
    task.pickCode = QStringLiteral("pc");
    // Part numbers 1 and 3 leave a gap, so a round trip cannot pass by numbering the parts from
    // their position.
    task.resume = MultipartResumeState{QStringLiteral("U1"), QStringLiteral("b"), QStringLiteral("o"), QStringLiteral("cb"),
                                       QStringLiteral("cv"), 16, 40, {{1, QStringLiteral("\"e1\"")}, {3, QStringLiteral("\"e3\"")}}, true};
    // The two nineteen-digit values are beyond what a double holds exactly; at that size doubles
    // are 256 apart, so they survive only if kept as integers throughout.
    task.resume->source = czk::UploadSourceIdentity{2049, 1'234'567, 40, 1'700'000'000'123'456'789, 1'700'000'001'000'000'001};
    task.groupId = QStringLiteral("g");
    task.groupName = QStringLiteral("相册");
    task.relativePath = QStringLiteral("a/b.bin");
    task.uploadPath = QStringLiteral("相册/a");
    task.resultCid = QStringLiteral("77");
    task.shareId = QStringLiteral("s");
    // A microsecond after a whole second of a present-day date.
    task.addedAt = czk::ReferenceDate::fromReferenceSeconds(700'000'000.000001).value();
    // Start and end lie two and six seconds after the added time, which gives the four seconds
    // used by the average speed test.
    task.startedAt = task.addedAt.addingSeconds(2);
    task.completedAt = task.addedAt.addingSeconds(6);
    return task;
}

// Only a decoding error counts as "does not decode". Any other exception escapes and fails the
// calling test, so a wrong error type does not go unnoticed.
bool decodes(const nlohmann::json &json)
{
    try {
        UploadTaskState::decode(json);
        return true;
    } catch (const czk::JsonDecodingError &) {
        return false;
    }
}

TEST(UploadTaskState, TheNineRequiredKeysAloneDecodeAndEncodeBack)
{
    const UploadTaskState task = UploadTaskState::decode(required());
    EXPECT_EQ(task.sourceBookmark, QByteArray("/home/a.bin"));
    EXPECT_EQ(task.status, Status::waiting);
    EXPECT_FALSE(task.errorMessage || task.pickCode || task.resume || task.groupId || task.groupName
                 || task.relativePath || task.uploadPath || task.resultCid || task.shareId);
    // Equality with the input also shows that unset optional fields are left out of the JSON and
    // not written as null.
    EXPECT_EQ(task.toJson(), required());

    // Null for an optional key means the same as leaving it out, and unknown keys are ignored.
    auto nulls = required();
    nulls["groupId"] = nullptr;
    nulls["resume"] = nullptr;
    nulls["unknown"] = 1;
    EXPECT_EQ(UploadTaskState::decode(nulls), task);
}

TEST(UploadTaskState, RecordsThatDoNotDecodeFailWhole)
{
    const auto with = [](const char *key, nlohmann::json value) {
        auto json = required();
        json[key] = std::move(value);
        return json;
    };
    const auto without = [](const char *key) {
        auto json = required();
        json.erase(key);
        return json;
    };
    // Starts from the full record because the required one has no resume state to erase from.
    auto resumeWithout = [](const char *key) {
        auto json = full().toJson();
        json["resume"].erase(key);
        return json;
    };
    // Statuses must match exactly, including case: "Running" is refused although "running" is a
    // status.
    EXPECT_FALSE(decodes(with("status", "uploading")));
    EXPECT_FALSE(decodes(with("status", "Running")));
    EXPECT_FALSE(decodes(with("sourceBookmark", "%%not base64%%")));
    // Numbers sent as strings are refused, not converted, even when the text is a valid number.
    EXPECT_FALSE(decodes(with("totalBytes", "10")));
    EXPECT_FALSE(decodes(with("addedAt", "0")));
    EXPECT_FALSE(decodes(without("addedAt")));
    EXPECT_FALSE(decodes(without("targetDirectoryId")));
    EXPECT_FALSE(decodes(resumeWithout("partSize")));
    EXPECT_FALSE(decodes(resumeWithout("parts")));
    // Unlike the part size and the parts, these resume keys may be missing, and each has a value
    // that stands for "not known".
    EXPECT_EQ(UploadTaskState::decode(resumeWithout("fileSize")).resume->fileSize, -1);
    // Records written before the completion was marked read as not sent.
    EXPECT_FALSE(UploadTaskState::decode(resumeWithout("completionSent")).resume->completionSent);
    // And before the file they were planned for was kept: none, only the size is compared.
    EXPECT_FALSE(UploadTaskState::decode(resumeWithout("source")).resume->source);
    // A null source reads as none, but a source object that lacks one of its keys fails the whole
    // record, so a partly known file identity is never used.
    auto nullSource = full().toJson();
    nullSource["resume"]["source"] = nullptr;
    EXPECT_FALSE(UploadTaskState::decode(nullSource).resume->source);
    auto partSource = full().toJson();
    partSource["resume"]["source"].erase("inode");
    EXPECT_FALSE(decodes(partSource));
}

TEST(UploadTaskState, RoundTripKeepsEveryFieldAndTheMicrosecond)
{
    const UploadTaskState task = full();
    // Going through text, not just a JSON value, also tests how numbers are printed and parsed
    // again.
    const UploadTaskState back = UploadTaskState::decode(nlohmann::json::parse(task.toJson().dump()));
    EXPECT_EQ(back, task);
    // Had the time been cut to the whole second, it would be a full microsecond too early and fall
    // below this half-microsecond margin.
    EXPECT_GT(back.addedAt, task.addedAt.addingSeconds(-1e-6 / 2));

    UploadTaskState swapped = task;
    std::swap(swapped.resume->parts[0], swapped.resume->parts[1]);
    EXPECT_NE(swapped, task) << "parts compare in order";

    UploadTaskState empty = task;
    empty.sourceBookmark.clear();
    // The key is required when decoding, so an empty bookmark is written as an empty string and
    // not dropped.
    EXPECT_EQ(empty.toJson()["sourceBookmark"], "");
    EXPECT_EQ(UploadTaskState::decode(empty.toJson()).sourceBookmark, QByteArray());
}

TEST(UploadTaskState, AFinishedTasksAverageSpeedComesFromItsStartAndEnd)
{
    UploadTaskState task = full();
    task.totalBytes = 10'000'000;
    // 10,000,000 bytes divided by 6 - 2 = 4 seconds.
    EXPECT_EQ(task.averageSpeed(), 2'500'000) << "10 MB over the four seconds from start to end";
    UploadTaskState instant = task;
    // Equal start and end leave no duration to divide by, so there is no speed at all, not zero or
    // infinity.
    instant.completedAt = instant.startedAt;
    EXPECT_EQ(instant.averageSpeed(), std::nullopt);
    UploadTaskState unfinished = task;
    unfinished.completedAt.reset();
    EXPECT_EQ(unfinished.averageSpeed(), std::nullopt);

    // Stored before the times were kept, or with a time no date can hold: readable, no speed.
    EXPECT_EQ(UploadTaskState::decode(required()).averageSpeed(), std::nullopt);
    auto json = task.toJson();
    // A number too large for a date is treated as a missing end time; the record still decodes and
    // its start time is kept.
    json["completedAt"] = 1e300;
    const UploadTaskState odd = UploadTaskState::decode(json);
    EXPECT_EQ(odd.completedAt, std::nullopt);
    EXPECT_EQ(odd.startedAt, task.startedAt);
}

TEST(UploadTaskState, AddedAtCountsFrom2001)
{
    UploadTaskState task = UploadTaskState::decode(required());
    // The stored number is seconds since the start of 2001 in UTC, so that instant is exactly 0.
    task.addedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(task.toJson()["addedAt"], 0.0);
    task.addedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // Earlier dates are negative: 1970 to 2001 is 11323 days, and 11323 times 86400 is 978307200.
    EXPECT_EQ(task.toJson()["addedAt"], -978307200.0);
}

TEST(UploadTaskState, ProgressStatusesAndTheSourceFileError)
{
    UploadTaskState task;
    task.sentBytes = 50;
    // With a total of zero the progress is 0, even though bytes are counted as sent, so there is
    // no division by zero.
    EXPECT_EQ(task.progress(), 0);
    task.totalBytes = 200;
    EXPECT_EQ(task.progress(), 0.25);
    // Each status must survive the trip to its raw form and back. Pending covers the five that are
    // neither failed nor completed, paused included.
    for (Status status : {Status::preparing, Status::waiting, Status::hashing, Status::running, Status::paused,
                          Status::failed, Status::completed}) {
        EXPECT_EQ(UploadTaskState::statusFromRaw(UploadTaskState::toRaw(status)), status);
        EXPECT_EQ(UploadTaskState::isPending(status), status != Status::failed && status != Status::completed);
    }
    const czk::UploadSourceFileError error(czk::UserText::of(QStringLiteral("源文件不存在或已被移动：%@"), QStringLiteral("/a/b")));
    // The %@ placeholder is filled with the path, and what() returns the finished text as UTF-8.
    EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("源文件不存在或已被移动：/a/b"));
}

} // namespace
