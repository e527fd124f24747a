// The operations that change files, over HTTP against the stand-in's seeded drive.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/fileops/DocumentPreviewService.h"
#include "CoreZarnKit/fileops/FileOperationPolling.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "tests/kit/ebook/ZipBuilder.h"

#include <QCryptographicHash>

using czk::APIError;
using czk::FilePage;
using czk::FileSort;
using czk::FileTypeFilter;
using czk::MoveConflictAction;
using namespace filetest;
namespace polling = czk::FileOperationPolling;

namespace {

// Tests change the drive through m_files and then look at it from two sides: the request the
// service received, read with lastForm, and the folder as a new listing shows it, read with list
// and find.
class FileOperationsTest : public FileServiceTest {
protected:
    // All listings here use one fixed set of arguments, so two results for a folder differ by what
    // the drive holds and not by how it was asked.
    FilePage list(const QString &id)
    {
        return run(m_files->listDirectory(id, 0, 200, {FileSort::Field::name, true}, FileTypeFilter::all, {}, false, true,
                                          false, 0, false));
    }
    // Compares the full name and returns the first match. nullopt means the name is not in the
    // listing, which is true of a deleted entry and also of a hidden one while hidden mode is off.
    std::optional<czk::FileItem> find(const QString &folder, const QString &name)
    {
        for (const auto &i : list(folder).items) {
            if (i.name == name)
                return i;
        }
        return std::nullopt;
    }
    // At least one request to path must already have been recorded, since back() needs an element.
    // Call it right after the operation, before another request to the same path takes its place.
    QUrlQuery lastForm(const QString &path) { return formOf(requests(path).back()); }
};

// A ZIP archive of stored entries, as a live-photo package arrives.
QByteArray storedZip(const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    std::vector<ebooktest::ZipEntryLayout> layouts;
    for (const auto &[name, data] : entries)
        layouts.push_back(ebooktest::stored(name, data));
    return ebooktest::buildZip(layouts);
}

} // namespace

TEST_F(FileOperationsTest, CreateRenameCopyAndDelete)
{
    const QString folder = run(m_files->createFolder(kDocuments, "新建文件夹 New"));
    // New folders get ids above 2^53, where a double no longer holds every whole number, so an id
    // must travel as text or as a 64-bit integer.
    EXPECT_TRUE(folder.toLongLong() > (qint64(1) << 53));
    EXPECT_EQ(item(lastForm("/files/add"), "cname"), QStringLiteral("新建文件夹 New"));
    EXPECT_EQ(item(lastForm("/files/add"), "pid"), kDocuments);
    EXPECT_EQ(find(kDocuments, "新建文件夹 New")->id, folder);
    // A second folder of the same name is refused, and both the service's code and its message
    // reach the caller unchanged.
    EXPECT_EQ(*failure<APIError>(m_files->createFolder(kDocuments, "新建文件夹 New")),
              APIError::server(20004, "该目录名称已存在。"));

    run(m_files->rename(folder, "改名 Renamed"));
    EXPECT_EQ(item(lastForm("/files/edit"), "fid"), folder);
    EXPECT_EQ(item(lastForm("/files/edit"), "file_name"), QStringLiteral("改名 Renamed"));
    EXPECT_TRUE(find(kDocuments, "改名 Renamed").has_value());

    run(m_files->copy({kFile2, kFile10}, kArchive));
    const auto copyForm = lastForm("/files/copy");
    EXPECT_EQ(item(copyForm, "pid"), kArchive);
    // The ids go out as fid[0], fid[1] in the order given. Other calls, such as setStarred, join
    // them with commas in one field, so the two forms are not interchangeable.
    EXPECT_EQ(item(copyForm, "fid[0]"), kFile2);
    EXPECT_EQ(item(copyForm, "fid[1]"), kFile10);
    EXPECT_EQ(list(kArchive).totalCount, 2);

    run(m_files->deleteFiles({kFile2, kFile10}, kDocuments, false));
    const auto deleteForm = lastForm("/rb/delete");
    EXPECT_EQ(item(deleteForm, "pid"), kDocuments);
    EXPECT_EQ(item(deleteForm, "ignore_warn"), QStringLiteral("0"));
    EXPECT_EQ(item(deleteForm, "fid[1]"), kFile10);
    EXPECT_FALSE(find(kDocuments, "file2.txt").has_value());

    // shared content needs the user's confirmation, then goes with ignore_warn
    const auto refusal = failure<APIError>(m_files->deleteFiles({kVideos}, "0", false));
    // Stops the test here if the delete went through, because the lines below dereference the
    // refusal.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->serverCode(), 800007);
    EXPECT_TRUE(czk::FileService::requiresDeleteConfirmation(*refusal));
    run(m_files->deleteFiles({kVideos}, "0", true));
    EXPECT_FALSE(find("0", "视频 Videos").has_value());

    script("/rb/delete", R"({"state":true})");
    // An empty selection still sends a request. The whole body is compared to show that no fid
    // field is in it; the scripted answer stands in for the drive's own.
    run(m_files->deleteFiles({}, "0", false));
    EXPECT_EQ(QString::fromUtf8(requests("/rb/delete").back().body), QStringLiteral("ignore_warn=0&pid=0"));
}

TEST_F(FileOperationsTest, CreateFolderAnswers)
{
    // The variant holds either the new folder's id or the error to expect, and the loop below
    // picks its check by which one is there.
    struct Case {
        const char *body;
        std::variant<QString, APIError> expected;
    };
    // The id may come in several fields: an empty cid gives way to file_id 456, and category_id
    // serves alone. No id at all is a decoding error. On failure a missing error text gets a
    // default, while an empty one is kept as empty. errno 990009 becomes notLoggedIn, even sent as
    // text.
    const std::vector<Case> cases = {
        {R"({"state":true,"cid":"","file_id":456})", QStringLiteral("456")},
        {R"({"state":1,"category_id":"7"})", QStringLiteral("7")},
        {R"({"state":true,"cid":""})", APIError::decoding("新建文件夹未返回 cid")},
        {R"({"state":false})", APIError::server(0, "新建文件夹失败")},
        {R"({"state":false,"error":""})", APIError::server(0, "")},
        {R"({"state":"true","errno":"990009"})", APIError::notLoggedIn()},
        {R"({"state":false,"errno":20004,"error":"重名"})", APIError::server(20004, "重名")},
    };
    for (const auto &c : cases) {
        script("/files/add", c.body);
        if (const auto *id = std::get_if<QString>(&c.expected)) {
            EXPECT_EQ(run(m_files->createFolder("0", "x")), *id) << c.body;
        } else {
            const auto error = failure<APIError>(m_files->createFolder("0", "x"));
            // A missing error ends the whole test, since the next line dereferences it.
            ASSERT_TRUE(error.has_value()) << c.body;
            EXPECT_EQ(*error, std::get<APIError>(c.expected)) << c.body;
        }
    }
    // an undecodable answer is the decoder's own error, not an APIError
    scriptBody("/files/add", "<html>");
    EXPECT_THROW(run(m_files->createFolder("0", "x")), czk::JsonDecodingError);
}

TEST_F(FileOperationsTest, DeleteConfirmationIsAskedForSharedContentOnly)
{
    // The code 800007 is enough whatever the message says; with another code the message decides.
    // The same word 共享 in a network error or in a plain runtime_error asks for nothing, because
    // only a server's refusal can be answered with ignore_warn.
    const std::vector<std::pair<APIError, bool>> cases = {
        {APIError::server(800007, "whatever"), true},  {APIError::server(1, "包含共享文件"), true},
        {APIError::server(1, "是否确认删除？"), true}, {APIError::server(1, "失败"), false},
        {APIError::network("共享"), false},            {APIError::notLoggedIn(), false},
    };
    for (const auto &[error, expected] : cases)
        EXPECT_EQ(czk::FileService::requiresDeleteConfirmation(error), expected) << error.what();
    EXPECT_FALSE(czk::FileService::requiresDeleteConfirmation(std::runtime_error("共享")));
}

TEST_F(FileOperationsTest, MoveWithConflictsPolicyAndProgress)
{
    // a second readme.txt in the documents conflicts with the one at the root
    run(m_files->copy({kReadme}, kDocuments));
    // The copy has an id of its own, different from kReadme, so it has to be looked up by name
    // before it can be moved.
    const QString copyId = find(kDocuments, "readme.txt")->id;
    const auto check = run(m_files->checkMoveConflict({copyId, kFile2}, "0"));
    // The check takes its ids joined by commas in move_fids, unlike the move itself, which sends
    // fid[0], fid[1].
    EXPECT_EQ(item(lastForm("/files/move_check_conflict"), "move_fids"), copyId + "," + kFile2);
    EXPECT_TRUE(check.hasConflict);
    EXPECT_EQ(check.moveTotal, 2);
    // Two files are checked but one conflicts: file2.txt has no namesake at the root, so it counts
    // in moveTotal and is absent from the list.
    ASSERT_EQ(check.conflicts.size(), 1);
    EXPECT_EQ(check.conflicts[0].sourceFid, copyId);
    EXPECT_EQ(check.conflicts[0].kind, czk::MoveConflict::Kind::fileFile);
    EXPECT_FALSE(check.conflicts[0].sourceIsFolder);

    // Without a policy the service refuses the conflicting move, with the code createFolder gives
    // for a taken name. Both optional fields are then left out of the form, not sent empty.
    EXPECT_EQ(failure<APIError>(m_files->move({copyId}, "0"))->serverCode(), 20004);
    EXPECT_FALSE(item(lastForm("/files/move"), "move_proid").has_value());
    EXPECT_FALSE(item(lastForm("/files/move"), "conflict_policy").has_value());

    // The caller makes this value before the move, because the same text goes with the move and
    // later into each progress query. It is 16 characters long: "mac" and 13 more.
    const QString proid = polling::makeMoveProid();
    EXPECT_EQ(proid.size(), 16);
    EXPECT_TRUE(proid.startsWith(QStringLiteral("mac")));
    EXPECT_FALSE(proid.contains(u'-'));
    run(m_files->move({copyId, kFile2}, "0", proid, QMap<QString, MoveConflictAction>{{copyId, MoveConflictAction::keepBoth}}));
    const auto form = lastForm("/files/move");
    EXPECT_EQ(item(form, "move_proid"), proid);
    EXPECT_EQ(item(form, "fid[0]"), copyId);
    // Both sides are parsed before comparing, so spacing and member order do not matter. The
    // policy names copyId alone; file2.txt needs no entry, as it has no conflict.
    EXPECT_EQ(nlohmann::json::parse(item(form, "conflict_policy")->toStdString()),
              nlohmann::json::parse("{\"" + copyId.toStdString() + R"(":{"action":"keep_both"}})"));
    // keep_both gives the moved file a new name, "readme (1).txt", beside the one already at the
    // root.
    EXPECT_TRUE(find("0", "readme (1).txt").has_value());
    EXPECT_TRUE(find("0", "file2.txt").has_value());

    // progress once a second through the clock, failures skipped, until cancelled
    QList<qint64> seen;
    // The callback cancels this token when it sees 100, and that is what ends the loop in this
    // test.
    platform::CancelToken token;
    m_clock->clearSleepLog();
    // The first query gets this refusal. It must neither end the loop nor reach the callback.
    script("/files/move_progress", R"({"state":false})");
    run(polling::followMoveProgress(*m_files, proid, [&](qint64 p) {
        seen << p;
        if (p == 100)
            token.cancel();
    }, m_clock, token));
    EXPECT_EQ(seen, (QList<qint64>{30, 70, 100}));
    // Four waits for three values: the refused query takes its second too. The clock records the
    // waits, so the test can check them exactly.
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(item(queryOf(requests("/files/move_progress")[0]), "move_proid"), proid);

    // a two-entry policy is one object with two members
    run(m_files->move({kFile10, kFile1Upper}, kArchive, QString(),
                      QMap<QString, MoveConflictAction>{{kFile10, MoveConflictAction::replace}, {kFile1Upper, MoveConflictAction::merge}}));
    // Both choices have to share one JSON object keyed by file id; the form has a single
    // conflict_policy field.
    const auto two = nlohmann::json::parse(item(lastForm("/files/move"), "conflict_policy")->toStdString());
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(two[kFile1Upper.toStdString()], nlohmann::json::parse(R"({"action":"merge"})"));
    // An empty proid leaves move_proid out of the form, just as when none is passed.
    EXPECT_FALSE(item(lastForm("/files/move"), "move_proid").has_value());
}

TEST_F(FileOperationsTest, MoveProgressIsClampedAndRefusalsFail)
{
    // The result stays within 0 to 100: 135 becomes 100 and -4 becomes 0. A missing progress is 0,
    // and both the state 1 and the text "55" are accepted.
    const std::vector<std::pair<const char *, qint64>> cases = {
        {R"({"state":true,"progress":135})", 100}, {R"({"state":true,"progress":-4})", 0},
        {R"({"state":true})", 0}, {R"({"state":1,"progress":"55"})", 55},
    };
    for (const auto &[body, expected] : cases) {
        script("/files/move_progress", body);
        EXPECT_EQ(run(m_files->moveProgress("p")), expected) << body;
    }
    // The progress of 50 is not used once state is false. The refusal is an APIError, whereas the
    // broken JSON below is a JsonDecodingError, so a direct caller meets two kinds of error;
    // followMoveProgress goes on after a refusal.
    script("/files/move_progress", R"({"state":false,"progress":50})");
    EXPECT_EQ(*failure<APIError>(m_files->moveProgress("p")), APIError::decoding("移动进度查询失败"));
    scriptBody("/files/move_progress", "[");
    EXPECT_THROW(run(m_files->moveProgress("p")), czk::JsonDecodingError);
}

TEST_F(FileOperationsTest, StarPinRateDescribeAndCovers)
{
    run(m_files->setStarred({kFile2, kFile10}, true));
    EXPECT_EQ(item(lastForm("/files/star"), "file_id"), kFile2 + "," + kFile10);
    EXPECT_EQ(item(lastForm("/files/star"), "star"), QStringLiteral("1"));
    run(m_files->setTop({kFile2}, false));
    EXPECT_EQ(item(lastForm("/files/top"), "top"), QStringLiteral("0"));
    run(m_files->setScore(kFile2, 4));
    EXPECT_EQ(item(lastForm("/files/score"), "score"), QStringLiteral("4"));
    EXPECT_EQ(failure<APIError>(m_files->setScore(kFile2, 9))->serverCode(), 990001);
    // The & must be escaped in the form, or it would end the field and the rest would be read as
    // another one. Reading the text back shows that it survived whole.
    run(m_files->setDescription(kFile2, "备注 & notes"));
    EXPECT_EQ(run(m_files->fetchDescription(kFile2)), QStringLiteral("备注 & notes"));
    EXPECT_EQ(item(queryOf(requests("/files/desc")[0]), "format"), QStringLiteral("json"));
    // The listing is read again to show that the star, the remark and the score were stored, not
    // just accepted.
    const auto file2 = find(kDocuments, "file2.txt");
    EXPECT_TRUE(file2->isStarred && file2->hasRemark);
    EXPECT_EQ(file2->score, 4);

    // A description that cannot be read is shown as empty and is no error, although
    // DescriptionResponse::decode throws for the second of these answers.
    scriptBody("/files/desc", "not json");
    EXPECT_EQ(run(m_files->fetchDescription(kFile2)), QString());
    script("/files/desc", R"({"desc":5})");
    EXPECT_EQ(run(m_files->fetchDescription(kFile2)), QString());

    run(m_files->setShowPlayLength(kVideos, true));
    EXPECT_EQ(item(lastForm("/files/edit"), "show_play_long"), QStringLiteral("1"));
    // Two fields in all: the edit carries the one property that changes, so a change of the play
    // length setting does not touch the name or the cover.
    EXPECT_EQ(lastForm("/files/edit").queryItems().size(), 2);
    run(m_files->setCover(kVideos, kTravel));
    EXPECT_EQ(item(lastForm("/files/edit"), "fid_cover"), kTravel);

    const auto counts = run(m_files->setCoverDisplay({kVideos}, true));
    // One folder was changed, and it holds two videos and one audio file.
    EXPECT_EQ(std::tuple(counts.affected, counts.video, counts.audio), std::tuple(1, 2, 1));
    // An accepted answer without data gives zero counts and is not an error, which differs from
    // calls such as fetchDuplicates.
    script("/files/cover", R"({"state":true})");
    const auto none = run(m_files->setCoverDisplay({kVideos}, false));
    EXPECT_EQ(std::tuple(none.affected, none.video, none.audio), std::tuple(0, 0, 0));
    script("/files/cover", R"({"state":false,"errno":990009})");
    EXPECT_EQ(failure<APIError>(m_files->setCoverDisplay({kVideos}, false))->kind(), APIError::Case::notLoggedIn);
}

TEST_F(FileOperationsTest, PlayLengthsPropertiesAndDuplicates)
{
    // No folders means no request: the empty result is made locally, as the next line shows.
    EXPECT_TRUE(run(m_files->folderPlayLengths({})).isEmpty());
    EXPECT_TRUE(requests("/getFolderPlaylong").empty());
    const auto lengths = run(m_files->folderPlayLengths({kVideos, kDocuments}));
    // The folder's length is the sum of its media in seconds, 9366 here. value() also gives 0 for
    // a folder that is not in the result, so the documents' 0 does not show whether the service
    // named it.
    EXPECT_EQ(lengths.value(kVideos), 3725 + 5400 + 241);
    EXPECT_EQ(lengths.value(kDocuments), 0);
    const auto sent = requests("/getFolderPlaylong")[0];
    EXPECT_EQ(sent.host, QStringLiteral("aps.zarn.example"));
    EXPECT_EQ(item(formOf(sent), "user_id"), QString::number(quorvel::test::StandInService::kDemoUserId));
    EXPECT_EQ(item(formOf(sent), "folder_ids"), kVideos + "," + kDocuments);
    // Signed out, the call is still sent, with a user_id of 0, and its answer is used. Signing in
    // again further down is needed for the requests that follow.
    signOut();
    script("/getFolderPlaylong", R"({"data":{"1":"120"}})");
    EXPECT_EQ(run(m_files->folderPlayLengths({"1"})).value("1"), 120);
    EXPECT_EQ(item(formOf(requests("/getFolderPlaylong").back()), "user_id"), QStringLiteral("0"));
    script("/getFolderPlaylong", R"({"data":[1]})");
    EXPECT_THROW(run(m_files->folderPlayLengths({"1"})), czk::JsonDecodingError);
    signIn();

    // The cookie chosen here decides the name of the root in pathText; the names of the other
    // folders stay as the service sends them.
    m_client->setLanguageCookie(czk::APIClient::LanguageCookie::english);
    const auto plan = run(m_files->fetchProperties(kPlan, false));
    const auto q = queryOf(requests("/category/get")[0]);
    // The flag picks the parameter: a file is asked for by fid, a folder by cid, and the other one
    // is left out.
    EXPECT_EQ(item(q, "fid"), kPlan);
    EXPECT_FALSE(item(q, "cid").has_value());
    EXPECT_EQ(plan.name, QStringLiteral("计划.docx"));
    EXPECT_FALSE(plan.isFolder);
    // The path lists the folders above the entry and not the entry itself. That is why the
    // documents folder, which lies at the root, shows just the root's name further down.
    EXPECT_EQ(plan.pathText, QStringLiteral("Root / 文档 / 项目 Project"));
    EXPECT_EQ(plan.labels.size(), 2);
    EXPECT_EQ(plan.uploadTime->toSecsSinceEpoch(), 1700001000);
    EXPECT_EQ(plan.modifyTime->toSecsSinceEpoch(), 1700001000);

    m_client->setLanguageCookie(czk::APIClient::LanguageCookie::traditionalChinese);
    const auto documents = run(m_files->fetchProperties(kDocuments, true));
    EXPECT_EQ(item(queryOf(requests("/category/get")[1]), "cid"), kDocuments);
    EXPECT_TRUE(documents.isFolder);
    EXPECT_EQ(documents.fileCount, 6);
    EXPECT_EQ(documents.folderCount, 1);
    EXPECT_EQ(documents.pathText, QStringLiteral("根目錄"));
    EXPECT_TRUE(documents.sizeText.endsWith(QStringLiteral("MB")));
    script("/category/get", R"({"size":5})");
    EXPECT_THROW(run(m_files->fetchProperties(kDocuments, true)), czk::JsonDecodingError);
    // A refusal is an error, not a file with empty properties; the same for play lengths.
    script("/category/get", R"({"state":false,"errno":20130827,"error":"文件不存在"})");
    EXPECT_EQ(*failure<APIError>(m_files->fetchProperties(kDocuments, true)), APIError::server(20130827, "文件不存在"));
    script("/getFolderPlaylong", R"({"state":false,"error":"参数错误"})");
    EXPECT_EQ(*failure<APIError>(m_files->folderPlayLengths({"1"})), APIError::server(0, "参数错误"));

    const auto copies = run(m_files->fetchDuplicates(kImage));
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[1].id, kImageCopy);
    EXPECT_EQ(copies[1].parentId, kPhotos);
    EXPECT_EQ(copies[1].parentName, QStringLiteral("Photos"));
    EXPECT_EQ(copies[1].size, 3145728);
    EXPECT_EQ(copies[1].uploadTime->toSecsSinceEpoch(), 1700002200);
    // Success without data is an error here and is not taken as "no duplicates", which would tell
    // the user something the service never said.
    script("/files/get_repeat_sha", R"({"state":true})");
    EXPECT_EQ(*failure<APIError>(m_files->fetchDuplicates(kImage)), APIError::decoding("响应缺少 data 字段"));
}

// The entries scripts/run adds for people trying the program reach the client as promised: one
// file's copies in three folders, remarks as written, a receive time, two labels of one second.
TEST_F(FileOperationsTest, TheShowcaseEntriesOfTheDemoDrive)
{
    const QString root = QStringLiteral("9007199254741301");
    EXPECT_ANY_THROW(run(m_files->fetchDuplicates(root))) << "tests never see them unless asked";
    // Asked for twice on purpose: a repeat must add nothing, or the three folders and the two
    // labels counted below would come out as more.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/files/showcase"));
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/files/showcase"));

    const auto copies = run(m_files->fetchDuplicates(root));
    QStringList folders;
    for (const auto &copy : copies)
        folders << copy.parentName;
    // The order is compared as well as the names, so this also fixes the order in which the
    // service lists the copies.
    EXPECT_EQ(folders, (QStringList{QStringLiteral("根目录"), QStringLiteral("文档"), QStringLiteral("共享资料 Shared")}));

    const auto markdown = run(m_files->fetchProperties(root, false));
    // Line breaks and Markdown signs arrive as they were written; the client does not render or
    // trim them.
    EXPECT_TRUE(markdown.desc.startsWith(QStringLiteral("# 预算说明\n\n**第一季度**")));
    EXPECT_FALSE(markdown.receiveTime);
    const auto hostile = run(m_files->fetchProperties(QStringLiteral("9007199254741303"), false));
    // Markup in a remark comes through unchanged too. fetchProperties neither escapes nor removes
    // it, so desc is raw text and whatever displays it decides what to do with the tags.
    EXPECT_TRUE(hostile.desc.contains(QStringLiteral("onerror=\"alert(1)\"")));
    EXPECT_TRUE(hostile.desc.contains(QStringLiteral("href=\"javascript:alert(2)\"")));
    const auto received = run(m_files->fetchProperties(QStringLiteral("9007199254741304"), false));
    ASSERT_TRUE(received.receiveTime);
    EXPECT_EQ(received.receiveTime->toSecsSinceEpoch(), 1700300400);

    QList<qint64> sameSecond;
    for (const auto &label : run(m_files->listLabels(false))) {
        if (label.name == QStringLiteral("旅行计划") || label.name == QStringLiteral("待整理"))
            sameSecond << label.createTime;
    }
    // Both labels were made in the same second, so createTime alone cannot put them in a fixed
    // order; a sort by time needs a second key.
    EXPECT_EQ(sameSecond, (QList<qint64>{1700300000, 1700300000}));
}

TEST_F(FileOperationsTest, LabelsOnFiles)
{
    const auto labels = run(m_files->listLabels(false));
    const auto q = queryOf(requests("/label/list")[0]);
    // These are the parameters of a plain listing. count_file is 0 because the argument is false,
    // and the labels then come without being asked for their file counts.
    for (const auto &[key, value] : std::vector<std::pair<QString, QString>>{
             {"offset", "0"}, {"limit", "999"}, {"sort", "update_time"}, {"order", "desc"}, {"count_file", "0"}})
        EXPECT_EQ(item(q, key), value) << key.toStdString();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].name, QStringLiteral("Work"));
    EXPECT_EQ(labels[0].createTime, 1690000100);
    // A list that cannot be read is an error to show, never an empty list.
    script("/label/list", R"({"state":true,"data":{"list":"Work"}})");
    const auto unreadable = failure<APIError>(m_files->listLabels(false));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), APIError::Case::decoding);
    EXPECT_EQ(unreadable->userMessage(), QStringLiteral("数据解析失败"));
    script("/label/list", R"({"state":true,"data":[]})");
    EXPECT_TRUE(run(m_files->listLabels(false)).isEmpty()) << "the service's empty payload is no list";

    const QString id = run(m_files->addLabel("旅行"));
    // nullopt and empty text mean different things: nullopt leaves the field out, so that property
    // stays, while an empty QString is sent as an empty name.
    run(m_files->editLabel(id, std::nullopt, QStringLiteral("#00AA00")));
    const auto edit = lastForm("/label/edit");
    EXPECT_EQ(item(edit, "color"), QStringLiteral("#00AA00"));
    EXPECT_FALSE(item(edit, "name").has_value());
    run(m_files->editLabel(id, QString(), std::nullopt));
    EXPECT_EQ(item(lastForm("/label/edit"), "name"), QString());
    run(m_files->editLabel(id, QStringLiteral("旅行 Trips"), std::nullopt));
    // The name is taken since the edit just above, and the service refuses a second label with it.
    EXPECT_EQ(failure<APIError>(m_files->addLabel("旅行 Trips"))->serverCode(), 21002);

    // Each file gets each label in one request: files and labels are two comma-joined lists, and
    // the action applies to every pair.
    run(m_files->applyLabels({kFile2, kFile10}, {id, "1002"}, czk::FileLabelAction::add));
    const auto apply = lastForm("/files/batch_label");
    EXPECT_EQ(item(apply, "file_ids"), kFile2 + "," + kFile10);
    EXPECT_EQ(item(apply, "file_label"), id + ",1002");
    EXPECT_EQ(item(apply, "action"), QStringLiteral("add"));
    run(m_files->applyLabels({kFile10}, {"1002"}, czk::FileLabelAction::remove));

    const auto counted = run(m_files->listLabels(true));
    for (const auto &label : counted) {
        // The new label was put on two files, and taking label 1002 off one of them must not
        // change this count.
        if (label.id == id)
            EXPECT_EQ(label.fileCount, 2);
    }
    const FilePage tagged = run(m_files->filesWithLabel("1002", 0, 10));
    // Label 1002 was added to two files and taken off kFile10 again. The second file counted here
    // therefore carried it from the start.
    EXPECT_EQ(tagged.totalCount, 2);
    EXPECT_EQ(tagged.items.size(), 2);
    EXPECT_EQ(item(queryOf(requests("/files/search").back()), "file_label"), QStringLiteral("1002"));

    run(m_files->deleteLabels({id, "1001"}));
    EXPECT_EQ(item(lastForm("/label/delete"), "id"), id + ",1001");
    // Two seeded labels and the new one make three; deleting two in one request leaves one.
    EXPECT_EQ(run(m_files->listLabels(false)).size(), 1);

    // An empty id is an error, because a label without one could not be edited, applied or deleted
    // later. A numeric id is accepted and becomes text.
    script("/label/add", R"({"state":true,"data":{"id":""}})");
    EXPECT_EQ(*failure<APIError>(m_files->addLabel("x")), APIError::decoding("新建标签未返回 id"));
    script("/label/add", R"({"state":true,"data":{"id":77}})");
    EXPECT_EQ(run(m_files->addLabel("x")), QStringLiteral("77"));
    script("/label/list", R"({"state":true,"data":{"list":[{"id":"1"},5]}})");
    EXPECT_EQ(failure<APIError>(m_files->listLabels(false))->kind(), APIError::Case::decoding);
    script("/files/search", R"({"state":true})");
    // Without data the result is an empty page that keeps the offset asked for, 40, and does not
    // fall back to 0.
    const FilePage blank = run(m_files->filesWithLabel("1", 40, 10));
    EXPECT_EQ(blank.offset, 40);
    EXPECT_EQ(blank.totalCount, 0);
    // This answer spells the code errNo. It must be recognised like errno, or an expired sign-in
    // would look like an ordinary refusal.
    script("/files/search", R"({"state":false,"errNo":990009})");
    EXPECT_EQ(failure<APIError>(m_files->filesWithLabel("1", 0, 10))->kind(), APIError::Case::notLoggedIn);
}

TEST_F(FileOperationsTest, ShortcutsAndHiddenMode)
{
    run(m_files->setShortcut(kProject, true));
    EXPECT_EQ(item(lastForm("/category/shortcut"), "op"), QStringLiteral("add"));
    const auto shortcuts = run(m_files->listShortcuts());
    ASSERT_EQ(shortcuts.size(), 1);
    // The folder's name was never sent by the client; it comes from the service, and both members
    // take part in the comparison.
    EXPECT_EQ(shortcuts[0], (czk::ShortcutEntry{kProject, QStringLiteral("项目 Project")}));
    run(m_files->setShortcut(kProject, false));
    EXPECT_EQ(item(lastForm("/category/shortcut"), "op"), QStringLiteral("delete"));
    EXPECT_TRUE(run(m_files->listShortcuts()).isEmpty());
    // One bad entry makes the list unreadable: an error, not an empty list.
    script("/category/shortcut", R"({"state":true,"data":{"list":[{"file_id":1,"file_name":"x"}]}})");
    EXPECT_EQ(failure<APIError>(m_files->listShortcuts())->kind(), APIError::Case::decoding);

    run(m_files->setHidden({kFile2}, true));
    const auto hide = lastForm("/files/hiddenfiles");
    EXPECT_EQ(item(hide, "hidden"), QStringLiteral("1"));
    EXPECT_EQ(item(hide, "fid[0]"), kFile2);
    EXPECT_FALSE(item(hide, "fid[1]").has_value());
    // With hidden mode off the file is missing from listings, though it still exists: it shows up
    // again below, once the mode is on.
    EXPECT_FALSE(find(kDocuments, "file2.txt").has_value());
    EXPECT_EQ(run(m_files->fetchHiddenModeSetting()), 0);

    // The client is handed the hex MD5 digest and not the password, so the caller does the
    // hashing. A digest that does not match is refused and the mode stays as it was.
    const QString wrong = QString::fromLatin1(QCryptographicHash::hash("654321", QCryptographicHash::Md5).toHex());
    EXPECT_EQ(failure<APIError>(m_files->switchHiddenMode(1, wrong))->serverCode(), 990002);
    const QString right = QString::fromLatin1(QCryptographicHash::hash("123456", QCryptographicHash::Md5).toHex());
    run(m_files->switchHiddenMode(1, right));
    // This call goes to the www host at the bare path "/", where ct and ac in the query name the
    // operation. The digest travels in the form and not in the query.
    const auto on = requests("/").back();
    EXPECT_EQ(on.host, QStringLiteral("www.zarn.example"));
    EXPECT_EQ(item(queryOf(on), "ct"), QStringLiteral("hiddenfiles"));
    EXPECT_EQ(item(queryOf(on), "ac"), QStringLiteral("switching"));
    EXPECT_EQ(item(formOf(on), "safe_pwd_md5"), right);
    EXPECT_EQ(run(m_files->fetchHiddenModeSetting()), 1);
    EXPECT_TRUE(find(kDocuments, "file2.txt").has_value());
    run(m_files->switchHiddenMode(0, std::nullopt));
    // Switching off needs no password, and without one the field is left out altogether.
    EXPECT_EQ(QString::fromUtf8(requests("/").back().body), QStringLiteral("show=0"));
    EXPECT_EQ(run(m_files->fetchHiddenModeSetting()), 0);

    // A setting that is missing from the answer reads as 1, the same default that ShowData uses.
    script("/user/setting", R"({"state":true})");
    EXPECT_EQ(run(m_files->fetchHiddenModeSetting()), 1);
}

TEST_F(FileOperationsTest, TreeExportPollsThroughTheClockAndReportsDocuments)
{
    // The folder that receives the exported file is given at the end of the target text, which is
    // why the finished file is looked for in kArchive below.
    const QString exportId = run(m_files->exportDirTree({kDocuments}, "U_1_" + kArchive, 3, false));
    EXPECT_EQ(item(lastForm("/files/export_dir"), "layer_limit"), QStringLiteral("3"));
    EXPECT_EQ(item(lastForm("/files/export_dir"), "file_ids"), kDocuments);
    // Clears earlier waits so that the comparison below sees those of awaitTreeExport alone.
    m_clock->clearSleepLog();
    const auto done = run(polling::awaitTreeExport(*m_files, exportId, m_clock, {}));
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(done->pickCode.isEmpty());
    // Three waits of 1.5 seconds pass before the export is reported as done. They are logged by
    // the clock, so the interval can be checked exactly.
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{1.5, 1.5, 1.5}));
    EXPECT_TRUE(find(kArchive, done->fileName).has_value());

    // The depth is held between 1 and 25: 0 is sent as 1 and 30 as 25. When everything is asked
    // for, the 3 is ignored and the field is left out, since its absence means no limit.
    for (const auto &[depth, all, expected] : std::vector<std::tuple<qint64, bool, std::optional<QString>>>{
             {0, false, QStringLiteral("1")}, {30, false, QStringLiteral("25")}, {3, true, std::nullopt}}) {
        run(m_files->exportDirTree({kDocuments}, "U_1_0", depth, all));
        EXPECT_EQ(item(lastForm("/files/export_dir"), "layer_limit"), expected);
    }

    // an export that never finishes times out after 40 queries
    service().reset();
    signIn();
    // The last argument repeats this unfinished answer for 40 queries, one for each attempt the
    // poll makes.
    script("/files/export_dir", R"({"state":true,"data":{"file_id":"5","pick_code":""}})", 40);
    m_clock->clearSleepLog();
    // Giving up is nullopt and not an exception, so the caller has to tell the user that the
    // export did not finish in time.
    EXPECT_FALSE(run(polling::awaitTreeExport(*m_files, "9", m_clock, {})).has_value());
    EXPECT_EQ(requests("/files/export_dir").size(), 40u);
    // One wait goes with each query; at 1.5 seconds each that makes a minute before the poll gives
    // up.
    EXPECT_EQ(m_clock->sleepLog().size(), 40u);

    // Without an export_id there would be nothing to poll for, so the start fails at once.
    script("/files/export_dir", R"({"state":true,"data":{"export_id":""}})");
    EXPECT_EQ(*failure<APIError>(m_files->exportDirTree({"1"}, "U_1_0", 1, true)), APIError::decoding("导出未返回 export_id"));
    script("/files/export_dir", R"({"state":true,"data":{"file_id":7,"pick_code":"pc"}})");
    EXPECT_EQ(run(m_files->fetchTreeExport("9"))->fileName, QStringLiteral("目录树.txt"));
    // A status answer without data reads as "not finished yet", so a poll goes on where a single
    // query returns nullopt.
    script("/files/export_dir", R"({"state":true})");
    EXPECT_FALSE(run(m_files->fetchTreeExport("9")).has_value());

    czk::DocumentPreviewService documents(*m_client);
    // An empty pick code is dropped before any request is sent, while an unknown one goes to the
    // service and its refusal reaches the caller.
    run(documents.reportBehavior(QString()));
    EXPECT_TRUE(requests("/files/doc_behavior").empty());
    run(documents.reportBehavior(find(kDocuments, "年度报告 2023.pdf")->pickCode.value()));
    EXPECT_EQ(requests("/files/doc_behavior").size(), 1u);
    EXPECT_EQ(failure<APIError>(documents.reportBehavior("nope"))->serverCode(), 20018);
}

TEST_F(FileOperationsTest, ImagePreviewCookiesExifAndLivePhotos)
{
    const QString pickCode = find(kPhotos, "IMG_0001.jpg")->pickCode.value();
    const auto preview = run(m_files->imagePreview(pickCode));
    EXPECT_EQ(preview.allURL.size(), 3);
    // The service offers three sizes of this picture; the choice by the number at the end of the
    // URL gives _100 for the thumbnail and _800 for the preview.
    EXPECT_EQ(preview.thumbnailURL()->toString(), QStringLiteral("https://thumb.zarnimg.example/") + pickCode + "_100");
    EXPECT_EQ(preview.previewURL()->toString(), QStringLiteral("https://thumb.zarnimg.example/") + pickCode + "_800");
    EXPECT_FALSE(preview.sourceURL.has_value());
    EXPECT_EQ(preview.fileName, QStringLiteral("IMG_0001.jpg"));
    const auto q = queryOf(requests("/files/image")[0]);
    EXPECT_EQ(item(q, "pick_code"), pickCode);
    EXPECT_EQ(item(q, "format"), QStringLiteral("json"));

    const auto withCookies = run(m_files->imagePreviewWithCookies(pickCode));
    EXPECT_EQ(withCookies.cookies.value("img_token"), QStringLiteral("second"));
    EXPECT_EQ(withCookies.cookies.value("img_sign"), pickCode);
    EXPECT_EQ(withCookies.info.pickCode, pickCode);

    EXPECT_EQ(*failure<APIError>(m_files->imagePreviewWithCookies("missing")), APIError::server(0, "图片不存在"));
    // The two calls report the same gap differently: with cookies, success without data is a
    // server error with its own message, while imagePreview gives a decoding error. Code that
    // matches on the error has to know which call it used.
    script("/files/image", R"({"state":true})");
    EXPECT_EQ(*failure<APIError>(m_files->imagePreviewWithCookies(pickCode)), APIError::server(0, "获取图片信息失败"));
    script("/files/image", R"({"state":true,"data":"x"})");
    EXPECT_EQ(failure<APIError>(m_files->imagePreviewWithCookies(pickCode))->kind(), APIError::Case::decoding);
    // A state that is neither a boolean nor a number makes the answer unreadable; it is not taken
    // as a refusal.
    script("/files/image", R"({"state":"yes","data":{}})");
    EXPECT_EQ(failure<APIError>(m_files->imagePreviewWithCookies(pickCode))->kind(), APIError::Case::decoding);
    script("/files/image", R"({"state":true})");
    EXPECT_EQ(*failure<APIError>(m_files->imagePreview(pickCode)), APIError::decoding("响应缺少 data 字段"));
    EXPECT_EQ(*failure<APIError>(m_files->imagePreview("missing")), APIError::server(0, "图片不存在"));

    const auto exif = run(m_files->photoExif(kImage, QString()));
    // An empty hash leaves file_sha1 out. A given one is sent as it is, and the service refuses
    // the request when it does not belong to the file.
    EXPECT_FALSE(item(queryOf(requests("/photo/photoexif")[0]), "file_sha1").has_value());
    EXPECT_EQ(exif.width, 4032);
    EXPECT_EQ(exif.height, 3024);
    EXPECT_EQ(exif.location, QStringLiteral("上海"));
    EXPECT_FALSE(exif.tag.has_value());
    EXPECT_TRUE(exif.hasCameraInfo());
    EXPECT_EQ(exif.exif.value("Photo.ISOSpeedRatings"), QStringLiteral("100"));
    // The tag is there with empty text, since the default "missing" is not returned.
    EXPECT_EQ(exif.exif.value("Photo.ExposureTime", "missing"), QString());
    EXPECT_EQ(failure<APIError>(m_files->photoExif(kImage, QStringLiteral("0000")))->serverCode(), 20019);
    EXPECT_EQ(item(queryOf(requests("/photo/photoexif")[1]), "file_sha1"), QStringLiteral("0000"));
    // A photo of its own, stored 320 × 240 on its side (orientation 6), taken before it was
    // last edited: the tags as the service names them give its shown sides and the time taken.
    const auto added = nlohmann::json::parse(service().testControl(
        "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
        QStringLiteral(R"({"pid":%1,"fixture":"small.jpg","name":"upright.jpg"})").arg(kPhotos).toUtf8()));
    const auto upright = run(m_files->photoExif(QString::fromStdString(added["ids"][0].get<std::string>()), QString()));
    // width and height stay as stored, and only the shown sides are swapped, so code that lays out
    // the picture needs shownWidth and shownHeight.
    EXPECT_EQ(std::pair(upright.width, upright.height), std::pair(qint64(320), qint64(240)));
    EXPECT_EQ(std::pair(upright.shownWidth(), upright.shownHeight()), std::pair(qint64(240), qint64(320)));
    EXPECT_EQ(upright.takenTime(), QStringLiteral("2024:05:01 10:20:30"));
    EXPECT_EQ(upright.exif.value("Image.DateTime"), QStringLiteral("2024:06:02 08:15:00"));

    // The length is given because the data begins with zero bytes, where a plain C string would
    // end: 4 bytes and 19 characters make 23. The literal is split after \x18 because the f that
    // follows is a hex digit and would become part of the escape.
    const QByteArray video("\x00\x00\x00\x18" "ftypqt  movie bytes", 23);
    // The still picture is passed over and the suffix is matched without regard to case, so
    // IMG_1.MOV is found. It is listed before b.mp4, and its bytes come back complete.
    EXPECT_EQ(czk::FileService::livePhotoVideoData(storedZip({{"IMG_1.HEIC", "still"}, {"IMG_1.MOV", video}, {"b.mp4", "x"}})),
              video);
    EXPECT_FALSE(czk::FileService::livePhotoVideoData(storedZip({{"IMG_1.HEIC", "still"}})).has_value());
    EXPECT_FALSE(czk::FileService::livePhotoVideoData(QByteArray("not a zip")).has_value());
    QByteArray truncated = storedZip({{"a.mov", QByteArray(1000, 'v')}});
    // A ZIP local header takes 30 bytes and the name five more, so the cut falls inside the stored
    // video. The entry is still listed, but its data is too short, and the result is nullopt and
    // not a partial film.
    truncated.remove(40, 900);
    EXPECT_FALSE(czk::FileService::livePhotoVideoData(truncated).has_value());
}
