// The batch rename's records and its ten service calls: the answers' readings (session id,
// preview names, history pages, saved combinations) and the calls over HTTP against the
// stand-in's rename module.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/rename/BatchRenameRecords.h"
#include "CoreZarnKit/rename/RenameSessionAnswers.h"
#include "CoreZarnKit/support/StrictJson.h"

using czk::APIError;
using czk::BatchRenameCommonRule;
using czk::BatchRenameEntry;
using czk::RenameHistoryEntry;
using czk::RenameRule;
using czk::RenameRuleType;
namespace renamewire = czk::renamewire;
namespace selection = czk::RenameHistorySelection;
using namespace filetest;

namespace {

template<typename Read>
std::optional<APIError> apiFailure(Read read)
{
    try {
        read();
    } catch (const APIError &error) {
        return error;
    }
    return std::nullopt;
}

BatchRenameCommonRule::Raw raw(const char *json)
{
    return BatchRenameCommonRule::Raw::decode(nlohmann::json::parse(json));
}

czk::FileItem fileItem(const QString &id, const QString &name, bool folder = false)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.isFolder = folder;
    if (!folder) {
        const qsizetype dot = name.lastIndexOf(u'.');
        item.ext = dot > 0 ? name.mid(dot + 1) : QString();
    }
    return item;
}

RenameRule rule(RenameRuleType type, czk::RuleConfig config = {})
{
    return RenameRule(QUuid::createUuid(), type, std::move(config));
}

} // namespace

TEST(BatchRenameAnswers, SessionId)
{
    EXPECT_EQ(renamewire::sessionId(R"({"state": true, "req_id": 4711})"), "4711");
    EXPECT_EQ(renamewire::sessionId(R"({"state": true, "req_id": "ab12"})"), "ab12");

    const auto empty = apiFailure([] { renamewire::sessionId(R"({"state": true, "req_id": ""})"); });
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, APIError::server(0, "提交文件数据失败"));
    EXPECT_EQ(apiFailure([] { renamewire::sessionId(R"({"state": false, "errno": "990009", "error": "x"})"); }),
              APIError::notLoggedIn());
    EXPECT_EQ(apiFailure([] { renamewire::sessionId(R"({"state": false, "errno": 7, "error": ""})"); }),
              APIError::server(7, ""))
        << "an empty message of the answer is kept";
    EXPECT_THROW(renamewire::sessionId(R"({"state": 1, "req_id": "a"})"), czk::JsonDecodingError);
    EXPECT_THROW(renamewire::sessionId("<html>"), czk::JsonDecodingError);
}

TEST(BatchRenameAnswers, PreviewNames)
{
    EXPECT_EQ(renamewire::resetResult(R"({"state": true})"), czk::BatchRenameResetResult{});
    const auto result =
        renamewire::resetResult(R"({"state": true, "errno": 3, "data": [{"file_id": 11, "file_name": "a.txt"}]})");
    EXPECT_EQ(result, (czk::BatchRenameResetResult{{{"11", "a.txt"}}, 3}));
    EXPECT_THROW(renamewire::resetResult(R"({"state": true, "data": [{"file_id": 11}]})"), czk::JsonDecodingError);
    EXPECT_EQ(apiFailure([] { renamewire::resetResult(R"({"state": false, "errno": 10002})"); }),
              APIError::server(10002, "生成新文件名失败"));
}

TEST(BatchRenameAnswers, HistoryPages)
{
    const auto page = renamewire::historyPage(R"({"state": true, "data": {"list": [
        {"file_id": 5, "file_name": "b", "file_old_name": "a", "file_category": 0, "create_time": "1700000000"},
        {"file_id": "6", "file_name": "d.txt", "file_old_name": "c.txt", "file_category": "1", "file_ico": "txt",
         "create_time": "soon"},
        {"file_id": "7", "file_name": "f", "file_old_name": "e"}]}})");
    EXPECT_EQ(page.total, 3) << "without total the page's row count";
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_TRUE(page.items[0].isFolder);
    EXPECT_EQ(page.items[0].fileId, "5");
    EXPECT_EQ(page.items[0].time, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_FALSE(page.items[1].isFolder);
    EXPECT_EQ(page.items[1].ext, "txt");
    EXPECT_EQ(page.items[1].time, std::nullopt);
    EXPECT_FALSE(page.items[2].isFolder);
    EXPECT_EQ(page.items[2].ext, "");
    EXPECT_NE(page.items[0].id, page.items[1].id);

    const auto none = renamewire::historyPage(R"({"state": true, "data": null})");
    EXPECT_EQ(none.total, 0);
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_EQ(renamewire::historyPage(R"({"state": true, "data": {"total": "250", "list": []}})").total, 250);
    EXPECT_THROW(renamewire::historyPage(R"({"state": true, "data": []})"), czk::JsonDecodingError);
    EXPECT_EQ(apiFailure([] { renamewire::historyPage(R"({"state": false, "code": 990009})"); }),
              APIError::notLoggedIn());
    EXPECT_EQ(apiFailure([] { renamewire::historyPage(R"({"state": false})"); }),
              APIError::server(0, "获取重命名历史失败"));
}

TEST(BatchRenameRecords, CombinationRows)
{
    struct Case {
        const char *json;
        std::optional<qint64> id;
        qsizetype ruleCount;
    };
    const Case cases[] = {
        {R"({"rid": "12", "id": 4, "rule_name": "n", "rules": "[{\"name\":\"capsLook\"}]"})", 12, 1},
        {R"({"rid": null, "id": 4, "rule_name": "n"})", 4, 0},
        {R"({"id": "abc", "rule_name": "n"})", 0, 0},
        {R"({"rid": 5, "id": 9, "rule_name": "n", "rules": [{"name": "addStr", "config": {"str": "x"}}]})", 5, 1},
        {R"({"id": 9, "rule_name": "n", "rules": 5})", 9, 0},
        {R"({"rule_name": "n"})", std::nullopt, 0},
        {R"({"rid": 5, "rule_name": ""})", std::nullopt, 0},
        {R"({"rid": 5, "rule_name": 3})", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto combination = BatchRenameCommonRule::fromRaw(raw(c.json));
        ASSERT_EQ(combination.has_value(), c.id.has_value()) << c.json;
        if (combination) {
            EXPECT_EQ(combination->id, *c.id) << c.json;
            EXPECT_EQ(combination->rules.size(), c.ruleCount) << c.json;
        }
    }
    EXPECT_EQ(raw(R"({"rules": 5})").rulesString, "[]");
    EXPECT_EQ(raw(R"({"rules": [1, {"a": "b"}]})").rulesString, R"([1,{"a":"b"}])");
    EXPECT_THROW(raw("[1]"), czk::JsonDecodingError);

    const auto a = BatchRenameCommonRule::fromRaw(raw(R"({"rid": 1, "rule_name": "n", "rules": [{"name": "csv"}]})"));
    const auto b = BatchRenameCommonRule::fromRaw(raw(R"({"rid": 1, "rule_name": "n", "rules": [{"name": "csv"}]})"));
    EXPECT_EQ(a, b) << "rules compare without their ids";
}

TEST(BatchRenameRecords, HistorySelectionKeepsOneRowPerFile)
{
    const RenameHistoryEntry a("F", "n2", "n1", false, "", std::nullopt);
    const RenameHistoryEntry b("F", "n3", "n2", false, "", std::nullopt);
    const RenameHistoryEntry c("G", "m2", "m1", false, "", std::nullopt);
    const RenameHistoryEntry d("H", "x", "", false, "", std::nullopt);
    const QList<RenameHistoryEntry> entries{b, a, c, d};

    EXPECT_EQ(selection::toggle(a, {}, entries), QSet<QUuid>{a.id});
    EXPECT_EQ(selection::toggle(a, {a.id, c.id}, entries), QSet<QUuid>{c.id});
    EXPECT_EQ(selection::toggle(b, {a.id}, entries), QSet<QUuid>{b.id});
    EXPECT_EQ(selection::toggle(b, {a.id, c.id}, entries), (QSet<QUuid>{b.id, c.id}));

    const QMap<QString, QString> expected{{"F", "n2"}, {"G", "m1"}};
    EXPECT_EQ(selection::restoreNames({b.id, c.id, d.id}, entries), expected) << "no empty old name";
    EXPECT_EQ(selection::restoreNames({b.id, a.id}, entries).value("F"), "n2") << "a file's first row wins";
    EXPECT_TRUE(selection::restoreNames({}, entries).isEmpty());
}

class BatchRenameServiceTest : public FileServiceTest {};

TEST_F(BatchRenameServiceTest, SessionFormCarriesTwelveItemsPerEntry)
{
    czk::FileItem video = fileItem(kTravel, "旅行 Travel.mp4");
    video.videoDefinition = 3;
    video.sha1 = QStringLiteral("ABC");
    video.isShared = true;
    const auto form = czk::FileService::renameFileListForm(
        {BatchRenameEntry{fileItem(kDocuments, "文档", true), "文档", false}, BatchRenameEntry{video, "v.mp4", true}});
    EXPECT_EQ(form.size(), 24);
    EXPECT_EQ(form.value("file_list[0][file_type]"), "0");
    EXPECT_EQ(form.value("file_list[0][file_category]"), "0");
    EXPECT_EQ(form.value("file_list[0][ico]"), "");
    EXPECT_EQ(form.value("file_list[0][iv]"), "0");
    EXPECT_EQ(form.value("file_list[0][vdi]"), "0");
    EXPECT_EQ(form.value("file_list[0][sha1]"), "");
    EXPECT_EQ(form.value("file_list[1][file_new_name]"), "v.mp4");
    EXPECT_EQ(form.value("file_list[1][ico]"), "mp4");
    EXPECT_EQ(form.value("file_list[1][iv]"), "1");
    EXPECT_EQ(form.value("file_list[1][vdi]"), "3");
    EXPECT_EQ(form.value("file_list[1][path]"), "");
    EXPECT_EQ(form.value("file_list[1][shared]"), "1");
    EXPECT_EQ(form.value("file_list[1][ignore]"), "1");
}

TEST_F(BatchRenameServiceTest, SessionPreviewRenameAndHistory)
{
    const QList<BatchRenameEntry> entries{
        {fileItem(kFile2, "file2.txt"), "file2.txt", false},
        {fileItem(kFile10, "file10.txt"), "file10.txt", false},
        {fileItem(kFile1Upper, "File1.txt"), "File1.txt", true},
    };
    const QString reqId = run(m_files->openRenameSession(entries));
    EXPECT_FALSE(reqId.isEmpty());

    const auto preview = run(m_files->previewRenames(
        reqId, {rule(RenameRuleType::findAndReplace, {{"find_str", "FILE"}, {"replace_str", "doc/"}}),
                rule(RenameRuleType::addStr, {{"str", "x-"}, {"pos", 1}})}));
    EXPECT_EQ(preview.errnoCode, 0);
    const QList<czk::BatchRenamePreviewName> expected{
        {kFile2, "x-doc/2.txt"}, {kFile10, "x-doc/10.txt"}, {kFile1Upper, "File1.txt"}};
    EXPECT_EQ(preview.names, expected) << "case ignored by default; the ignored row keeps its name";
    const auto sent = requests("/rename/reset_names.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formItems().value("func_list[0][config][replaceStr]"), "doc/");
    EXPECT_EQ(sent[0].formItems().value("req_id"), reqId);

    const auto missing =
        run(m_files->previewRenames(reqId, {rule(RenameRuleType::findAndReplace, {{"find_str", "zzz"}})}));
    EXPECT_EQ(missing.errnoCode, 10010) << "a text in no name is reported beside the names";
    EXPECT_EQ(missing.names.size(), 3);

    const auto regex = run(m_files->previewRenames(
        reqId, {rule(RenameRuleType::findAndReplace,
                     {{"find_str", "[0-9]+"}, {"replace_str", "#"}, {"find_func", 1}, {"ignore", false}})}));
    EXPECT_EQ(regex.names[1].newName, "file#.txt");

    run(m_files->closeRenameSession(reqId));
    EXPECT_EQ(apiFailure([&] { run(m_files->previewRenames(reqId, {})); })->serverCode(), 10002)
        << "a closed session is gone";

    run(m_files->batchRename({{kFile2, "two.txt"}, {kFile10, "ten.txt"}}));
    const auto renamed = requests("/files/batch_rename");
    ASSERT_EQ(renamed.size(), 1u);
    const QMap<QString, QString> form{
        {"format", "json"}, {"files_new_name[" + kFile2 + "]", "two.txt"}, {"files_new_name[" + kFile10 + "]", "ten.txt"}};
    EXPECT_EQ(renamed[0].formItems(), form);

    const auto history = run(m_files->fetchRenameHistory({kFile2, kFile10, kFile1Upper}, 0, 100));
    EXPECT_EQ(history.total, 2);
    ASSERT_EQ(history.items.size(), 2);
    QMap<QString, QString> oldNames;
    for (const auto &entry : history.items)
        oldNames.insert(entry.fileId, entry.oldName);
    EXPECT_EQ(oldNames, (QMap<QString, QString>{{kFile2, "file2.txt"}, {kFile10, "file10.txt"}}));
    const auto historyForm = requests("/history/renamelist").back().formItems();
    EXPECT_EQ(historyForm.value("type"), "6");
    EXPECT_EQ(historyForm.value("sort"), "create_time");
    EXPECT_EQ(historyForm.value("order"), "desc");
    EXPECT_EQ(historyForm.value("file_ids"), kFile2 + "," + kFile10 + "," + kFile1Upper);

    // Restoring is renaming back to the old names of the chosen rows.
    QSet<QUuid> chosen;
    for (const auto &entry : history.items)
        chosen = selection::toggle(entry, chosen, history.items);
    run(m_files->batchRename(selection::restoreNames(chosen, history.items)));
    EXPECT_EQ(run(m_files->fetchRenameHistory({kFile2}, 0, 100)).items.first().newName, "file2.txt");
}

TEST_F(BatchRenameServiceTest, FailuresOfTheSessionCalls)
{
    script("/rename/set_names.php", R"({"state": true, "req_id": ""})");
    EXPECT_EQ(apiFailure([&] { run(m_files->openRenameSession({{fileItem(kFile2, "file2.txt"), "a", false}})); }),
              APIError::server(0, "提交文件数据失败"));
    script("/rename/set_names.php", R"({"state": 1, "req_id": "x"})");
    EXPECT_THROW(run(m_files->openRenameSession({{fileItem(kFile2, "file2.txt"), "a", false}})),
                 czk::JsonDecodingError);
    script("/rename/clean_names.php", R"({"state": false, "errno": 5})");
    EXPECT_NO_THROW(run(m_files->closeRenameSession("gone"))) << "the close's answer is not read";
    EXPECT_EQ(apiFailure([&] { run(m_files->batchRename({{"1", "x"}})); })->serverCode(), 20018);
    // A folder never holds two entries of one name: a rename onto a name that stays, or two
    // files onto one name, is refused whole; so is a name over 255 characters.
    EXPECT_EQ(apiFailure([&] { run(m_files->batchRename({{kFile2, "File1.txt"}})); }),
              APIError::server(20004, "该名称已存在"));
    EXPECT_EQ(apiFailure([&] { run(m_files->batchRename({{kFile2, "same.txt"}, {kFile10, "same.txt"}})); }),
              APIError::server(20004, "该名称已存在"));
    EXPECT_EQ(apiFailure([&] { run(m_files->batchRename({{kFile2, QString(256, QLatin1Char('a'))}})); })->serverCode(),
              20005);
    // A swap ends with distinct names: taken.
    EXPECT_NO_THROW(run(m_files->batchRename({{kFile2, "file10.txt"}, {kFile10, "file2.txt"}})));

    signOut();
    EXPECT_EQ(apiFailure([&] { run(m_files->openRenameSession({{fileItem(kFile2, "file2.txt"), "a", false}})); }),
              APIError::notLoggedIn());
    EXPECT_EQ(apiFailure([&] { run(m_files->fetchRenameHistory({kFile2}, 0, 100)); }), APIError::notLoggedIn());
    EXPECT_EQ(apiFailure([&] { run(m_files->listCommonRenameRules()); }), APIError::notLoggedIn());
}

TEST_F(BatchRenameServiceTest, SavedCombinations)
{
    const QList<RenameRule> rules{rule(RenameRuleType::addStr, {{"str", "a/b"}, {"pos", 2}}),
                                  rule(RenameRuleType::music, {{"rename_str", "原文件名,歌名"}})};
    run(m_files->addCommonRenameRule("查找替换+添加字符", rules));
    EXPECT_EQ(requests("/rename/common_rules.php").back().formItems().value("rules"),
              R"([{"config":{"pos":2,"str":"a\/b"},"name":"addStr"},{"config":{"rename_str":"原文件名,歌名"},"name":"music"}])");

    auto listed = run(m_files->listCommonRenameRules());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, "查找替换+添加字符");
    EXPECT_EQ(listed[0].rules, rules);
    const auto query = requests("/rename/common_rules.php").back().queryItems();
    EXPECT_EQ(query, (QMap<QString, QString>{{"action", "get"}, {"offset", "0"}, {"limit", "999"}}));

    EXPECT_EQ(run(m_files->fetchCommonRenameRule(listed[0].id)), rules);
    run(m_files->editCommonRenameRule(listed[0].id, "新名字"));
    listed = run(m_files->listCommonRenameRules());
    EXPECT_EQ(listed[0].name, "新名字");
    EXPECT_EQ(listed[0].rules, rules) << "editing renames only";
    run(m_files->deleteCommonRenameRule(listed[0].id));
    EXPECT_TRUE(run(m_files->listCommonRenameRules()).isEmpty());
    EXPECT_EQ(apiFailure([&] { run(m_files->deleteCommonRenameRule(99)); })->serverCode(), 40001);

    // Rows as other clients left them: only usable ones are listed.
    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe", R"({"common_rules": [
        {"rid": "12", "id": 4, "rule_name": "a", "rules": [{"name": "capsLook", "config": {"func": 1}}]},
        {"id": 9, "rule_name": ""}, {"rule_name": "b"}, {"id": 7, "rule_name": "c", "rules": "{}"}]})");
    listed = run(m_files->listCommonRenameRules());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, 12);
    EXPECT_EQ(listed[0].rules.size(), 1);
    EXPECT_EQ(listed[1].id, 7);
    EXPECT_TRUE(listed[1].rules.isEmpty());

    script("/rename/common_rules.php", R"({"state": true, "data": {"rule_name": "x"}})");
    EXPECT_EQ(apiFailure([&] { run(m_files->fetchCommonRenameRule(3)); }), APIError::decoding("规则不存在"));
    script("/rename/common_rules.php", R"({"state": true})");
    EXPECT_EQ(apiFailure([&] { run(m_files->listCommonRenameRules()); }), APIError::decoding("响应缺少 data 字段"));
}
