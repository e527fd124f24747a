// The download task record and its stored JSON form.
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <gtest/gtest.h>

using czk::DownloadSegment;
using czk::DownloadTaskState;
using Status = czk::DownloadTaskState::Status;

namespace {

const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

DownloadTaskState decode(const char *json)
{
    return DownloadTaskState::decode(nlohmann::json::parse(json));
}

DownloadTaskState fullRecord()
{
    czk::SubtitleTrack track;
    track.sid = QStringLiteral("s1");
    track.language = QStringLiteral("chi");
    track.title = QStringLiteral("中文字幕");
    track.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/sub/1.srt?t=1"));
    track.type = QStringLiteral("srt");
    track.source = czk::SubtitleTrack::Source::online;
    track.sha1 = QStringLiteral("AB12");
    DownloadTaskState task;
    task.id = QStringLiteral("pc12345678");
    task.fileName = QStringLiteral("报告.pdf");
    task.totalBytes = 8 << 20;
    task.receivedBytes = 1234;
    task.status = Status::paused;
    task.destinationPath = QStringLiteral("/home/u/下载/报告.pdf");
    task.errorMessage = czk::UserText(QStringLiteral("网络中断"));
    task.addedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    task.segments = QList<DownloadSegment>{{0, 0, 4194303, 1000}, {1, 4194304, 8388607, 234}};
    task.groupId = QStringLiteral("g1");
    task.groupName = QStringLiteral("文档");
    task.relativePath = QStringLiteral("文档/sub");
    task.needsNameResolution = true;
    task.expectedSHA1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    task.subtitleSource = czk::SubtitleDownloadSource{QStringLiteral("pcvideo"), track};
    task.synced = czk::DownloadSyncedProgress{QStringLiteral("0f4e-boot"), 1000, {1000, 0}};
    task.partialPath = QStringLiteral("/home/u/下载/报告.pdf.1.part");
    // An inode number past the largest signed one (some file systems hand those out).
    task.partialFileId = czk::DownloadPartialFileId{2049, 0xF000'0000'0000'0001};
    return task;
}

} // namespace

TEST(DownloadTaskState, RequiredKeysAloneDecodeWithEverythingElseAbsent)
{
    const auto task = decode(R"({"id":"a","fileName":"f","totalBytes":10,"receivedBytes":2,"status":"running",
                                 "destinationPath":"/d/f","addedAt":0,"needsNameResolution":null,"groupId":null,"x":1})");
    EXPECT_EQ(task.id, QStringLiteral("a"));
    EXPECT_EQ(task.status, Status::running);
    EXPECT_EQ(task.addedAt, kReferenceDate);
    EXPECT_FALSE(task.needsNameResolution);
    EXPECT_FALSE(task.errorMessage || task.segments || task.groupId || task.groupName || task.relativePath
                 || task.expectedSHA1 || task.subtitleSource || task.partialPath || task.partialFileId);
    EXPECT_EQ(task.partialFilePath(), QStringLiteral("/d/f.part")) << "a record stored before its own file was kept";
}

TEST(DownloadTaskState, MalformedRecordsFailWhole)
{
    const char *cases[] = {
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"hashing","destinationPath":"/","addedAt":0})",
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"Paused","destinationPath":"/","addedAt":0})",
        R"({"fileName":"f","totalBytes":1,"receivedBytes":0,"status":"paused","destinationPath":"/","addedAt":0})",
        R"({"id":"a","fileName":"f","totalBytes":"1","receivedBytes":0,"status":"paused","destinationPath":"/","addedAt":0})",
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"paused","destinationPath":"/"})",
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"paused","destinationPath":"/","addedAt":0,
            "segments":[{"index":0,"start":0,"end":9}]})",
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"paused","destinationPath":"/","addedAt":0,
            "subtitleSource":{"videoPickCode":"v","track":{"sid":"1","language":"","title":"","type":"srt","source":7,"sha1":"","pickCode":""}}})",
        R"({"id":"a","fileName":"f","totalBytes":1,"receivedBytes":0,"status":"paused","destinationPath":"/","addedAt":0,
            "subtitleSource":{"videoPickCode":"v"}})",
    };
    for (const char *json : cases)
        EXPECT_THROW(decode(json), czk::JsonDecodingError) << json;
}

TEST(DownloadTaskState, EncodesOnlyPresentOptionalsAndTimesFromTheReferenceDate)
{
    DownloadTaskState task;
    task.id = QStringLiteral("a");
    task.addedAt = kReferenceDate;
    auto json = task.toJson();
    EXPECT_EQ(json["addedAt"].get<double>(), 0);
    EXPECT_EQ(json["needsNameResolution"], false);
    EXPECT_EQ(json["status"], "waiting");
    for (const char *absent : {"errorMessage", "segments", "groupId", "groupName", "relativePath", "expectedSHA1", "subtitleSource"})
        EXPECT_FALSE(json.contains(absent)) << absent;

    task.addedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    EXPECT_EQ(task.toJson()["addedAt"].get<double>(), -978307200);
}

TEST(DownloadTaskState, RoundTripKeepsEveryField)
{
    const DownloadTaskState task = fullRecord();
    const auto text = task.toJson().dump();
    const DownloadTaskState back = DownloadTaskState::decode(nlohmann::json::parse(text));
    EXPECT_EQ(back, task);
    EXPECT_EQ(back.segments->at(0).end, 4194303);

    DownloadTaskState changed = task;
    changed.segments->last().received += 1;
    EXPECT_NE(changed, task);
}

TEST(DownloadTaskState, ADamagedSyncedPartKeepsTheRecordAndTrustsNoUnsyncedByte)
{
    // Whatever boot reads it next, such a record goes back to nothing synced.
    const std::string head = R"({"id":"a","fileName":"f","totalBytes":10,"receivedBytes":6,"status":"paused",
        "destinationPath":"/d/f","addedAt":0,"segments":[{"index":0,"start":0,"end":9,"received":6}],"synced":)";
    for (const char *synced : {R"("boot")", R"({"receivedBytes":6,"segments":[6]})", R"({"bootId":"b","receivedBytes":"6"})",
                               R"({"bootId":"b","receivedBytes":6,"segments":{"0":6}})",
                               R"({"bootId":"b","receivedBytes":6,"segments":[6.5]})"}) {
        const auto task = DownloadTaskState::decode(nlohmann::json::parse(head + synced + "}"));
        EXPECT_EQ(task.receivedBytes, 6) << synced;
        EXPECT_EQ(task.synced, czk::DownloadSyncedProgress()) << synced;
    }
}

TEST(DownloadTaskState, PlaceholderAndProgress)
{
    DownloadTaskState task;
    task.id = DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g7");
    EXPECT_FALSE(task.isFolderPlaceholder());
    task.groupId = QStringLiteral("g7");
    EXPECT_TRUE(task.isFolderPlaceholder());
    task.relativePath = QStringLiteral("a/b");
    EXPECT_FALSE(task.isFolderPlaceholder());

    task.totalBytes = 0;
    task.receivedBytes = 50;
    EXPECT_EQ(task.progress(), 0);
    task.totalBytes = 200;
    EXPECT_DOUBLE_EQ(task.progress(), 0.25);
}
