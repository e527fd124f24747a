// The offline download answers read key by key: what each record forgives and what fails it.
#include "CoreZarnKit/clouddownload/CloudDownloadAnswers.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace czk;
using namespace czk::clouddownload;

namespace {

CloudTask onlyTask(const QByteArray &taskJson)
{
    const auto answer = decodeTaskList("{\"tasks\": [" + taskJson + "]}", 1);
    EXPECT_EQ(answer.value.tasks.size(), 1);
    return answer.value.tasks.value(0);
}

bool fails(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const JsonDecodingError &) {
        return true;
    } catch (const nlohmann::json::exception &) {
        return true;
    }
    return false;
}

} // namespace

TEST(CloudDownloadAnswers, TaskFieldsAndTheirDefaults)
{
    const CloudTask full = onlyTask(R"({"info_hash": "h1", "name": "Movie.MKV", "size": "2048", "percentDone": "45.5",
        "rateDownload": 300, "add_time": 1700000000, "status": 1, "display_status": "downloading",
        "status_text": "下载中", "available_actions": ["pause", "delete"], "file_id": 42, "pick_code": "pcX",
        "url": "magnet:?xt=1", "file_icon": "mkv", "file_category": "1", "wp_path_id": "7"})");
    EXPECT_EQ(full.size, 2048);
    EXPECT_DOUBLE_EQ(full.percentDone, 45.5);
    EXPECT_DOUBLE_EQ(full.progressPercent(), 45.5) << "no display_percent";
    EXPECT_EQ(full.addTime, QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
    EXPECT_EQ(full.availableActions, (QStringList{"pause", "delete"}));
    EXPECT_EQ(full.fileId, QStringLiteral("42"));
    EXPECT_EQ(full.pickCode, QStringLiteral("pcX"));
    EXPECT_EQ(full.sourceURL, QStringLiteral("magnet:?xt=1"));
    EXPECT_TRUE(full.isFile);
    EXPECT_EQ(full.wpPathId, QStringLiteral("7"));

    const CloudTask bare = onlyTask(R"({"info_hash": "h2", "pick_code": "", "url": "", "wp_path_id": "",
        "file_id": "", "percentDone": "abc", "display_percent": 12, "add_time": 0})");
    EXPECT_EQ(bare, (CloudTask{QStringLiteral("h2"), {}, 0, 0, 12.0, 0, std::nullopt, 0, {}, {}, {}, std::nullopt,
                               std::nullopt, std::nullopt, {}, true, std::nullopt}));
    EXPECT_DOUBLE_EQ(bare.progressPercent(), 12);
    EXPECT_TRUE(std::isnan(onlyTask(R"({"info_hash": "h", "percentDone": "nan"})").percentDone))
        << "the kit reads the text; the views count it as 0";

    struct Category {
        const char *json;
        bool isFile;
    };
    for (const Category c : {Category{R"({"info_hash": "h"})", true}, {R"({"info_hash": "h", "file_category": 1})", true},
                             {R"({"info_hash": "h", "file_category": 0})", false},
                             {R"({"info_hash": "h", "file_category": "2"})", false},
                             {R"({"info_hash": "h", "file_category": "x"})", false}})
        EXPECT_EQ(onlyTask(c.json).isFile, c.isFile) << c.json;
}

TEST(CloudDownloadAnswers, OneBadValueFailsTheWholeAnswer)
{
    const char *bad[] = {
        R"({"tasks": [{"info_hash": "a"}, {"name": "no hash"}]})",
        R"({"tasks": [{"info_hash": 5}]})",
        R"({"tasks": [{"info_hash": "a", "name": 3}]})",
        R"({"tasks": [{"info_hash": "a", "available_actions": [1]}]})",
        R"({"state": "true"})",
        R"({"errcode": "5"})",
        R"({"tasks": {}})",
        R"([])",
        "not json",
    };
    for (const char *body : bad)
        EXPECT_TRUE(fails([&] { decodeTaskList(body, 1); })) << body;
    EXPECT_TRUE(fails([] { decodeTaskCounts(R"({"total_count": 3})"); })) << "state is required here";
    EXPECT_TRUE(fails([] { decodeAddTaskBatch(R"({"state": true, "result": [{"url": "x"}]})", {}); }))
        << "a result without state";
    EXPECT_TRUE(fails([] { decodeAddTask(R"({"state": false, "errno": "10003"})"); })) << "errno is a plain integer";
    EXPECT_TRUE(fails([] { decodeQuota(R"({"package": []})"); }));
    EXPECT_FALSE(fails([] { decodeTaskList(R"({"errno": "ignored", "tasks": null})", 1); }))
        << "keys the record does not list are not looked at";
}

TEST(CloudDownloadAnswers, PagesVerdictsAndAddedTasks)
{
    const auto page = decodeTaskList(R"({"count": "7", "quota": 3, "total": 10})", 4);
    EXPECT_TRUE(page.verdict.succeeded) << "no state";
    EXPECT_EQ(page.value, (CloudTaskPage{{}, 7, 4, 1, 3, 10}));
    EXPECT_EQ(decodeTaskList(R"({"state": false, "errcode": 990009})", 1).verdict,
              (AnswerVerdict{false, 990009, std::nullopt}));
    EXPECT_EQ(decodeAddTask(R"({"state": false, "errcode": 0, "errno": 10003})").verdict,
              (AnswerVerdict{false, 10003, std::nullopt}));
    EXPECT_EQ(decodeAddTask(R"({"state": false, "errcode": 10008, "errno": 1, "error_msg": ""})").verdict,
              (AnswerVerdict{false, 10008, QString()}))
        << "an empty message is still a message";
    EXPECT_EQ(decodeAddBTTask(R"({"state": true})").value, CloudTaskAdded{});
    EXPECT_EQ(decodeSetSavePath(R"({"state": false, "errno": 7, "error": "x", "errcode": 9})"),
              (AnswerVerdict{false, 7, QStringLiteral("x")}));
    EXPECT_EQ(decodeTaskCounts(R"({"state": true, "downloading_count": "4", "finished_count": 2.9})").value,
              (CloudTaskCounts{0, 0, 2, 4}));
}

TEST(CloudDownloadAnswers, BatchResultsTakeTheSentLinkWhenTheyHaveNone)
{
    const auto answer = decodeAddTaskBatch(R"({"state": true, "result": [
        {"state": true, "url": "", "info_hash": "h"},
        {"state": false, "errcode": 10008, "error_msg": "任务已存在"},
        {"state": false}]})",
                                           {QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_EQ(answer.value.size(), 3);
    EXPECT_EQ(answer.value[0], (CloudTaskAddResult{QString(), true, QStringLiteral("h"), std::nullopt, 0, std::nullopt}))
        << "a present url counts even when empty";
    EXPECT_EQ(answer.value[1],
              (CloudTaskAddResult{QStringLiteral("b"), false, std::nullopt, std::nullopt, 10008, QStringLiteral("任务已存在")}));
    EXPECT_EQ(answer.value[2].url, QString()) << "beyond the links sent";
}

TEST(CloudDownloadAnswers, TorrentsQuotaAndSaveFolders)
{
    const auto torrent = decodeTorrent(R"({"state": true, "info_hash": "ih", "torrent_name": "T",
        "torrent_filelist_web": [{"path": "a.mkv", "size": "5"}, {"path": "b.srt", "wanted": 0}, {}]})");
    EXPECT_EQ(torrent.value.fileCount, 3);
    EXPECT_EQ(torrent.value.files[0], (TorrentFileEntry{QStringLiteral("a.mkv"), 5, 1}));
    EXPECT_EQ(torrent.value.files[1].wanted, 0);
    EXPECT_EQ(decodeTorrent(R"({"state": true, "file_count": 9})").value.fileCount, 9);

    const auto quota = decodeQuota(R"({"count": 100, "used": "30", "max_size": 115, "package": {
        "10": {"name": "ten", "count": 1}, "2": {"name": "two"}, "x": {"name": "x"}, "-3": {}}})");
    QStringList names;
    for (const auto &package : quota.packages)
        names << package.name;
    EXPECT_EQ(names, (QStringList{"", "x", "two", "ten"})) << "-3, then x read as 0, 2, 10";
    EXPECT_EQ(quota.used, 30);
    EXPECT_EQ(quota.maxSizeGB, 115);
    EXPECT_EQ(decodeQuota("{}"), CloudQuotaInfo{});

    const auto paths = decodeSavePaths(R"({"state": true, "data": [{"file_id": ""}, {"file_name": "n"},
        {"file_id": 42, "file_name": "下载", "is_selected": "1"}, {"file_id": "43", "is_selected": 2}]})");
    EXPECT_EQ(paths.value, (QList<CloudSavePath>{{QStringLiteral("42"), QStringLiteral("下载"), true},
                                                 {QStringLiteral("43"), QString(), false}}));
}
