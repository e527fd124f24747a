// The offline download service over HTTP against the stand-in's "/web/" calls and save folders.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using czk::APIError;
using czk::CloudDownloadService;
using czk::CloudTaskStat;
using namespace filetest;

namespace {

const QString kHost = QStringLiteral("clouddownload.zarn.example");
const QString kWeb = QStringLiteral("/web/");

// Links the service takes: a magnet link carries a hash of 40 hexadecimal digits.
QStringList links(int count, const QString &prefix = QStringLiteral("magnet:?xt=urn:btih:"))
{
    const bool magnet = prefix.startsWith(QLatin1String("magnet:"));
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + (magnet ? QString::number(i).rightJustified(40, QLatin1Char('0')) : QString::number(i));
    return list;
}

class CloudDownloadServiceTest : public FileServiceTest {
protected:
    void SetUp() override
    {
        // The service is built from *m_client on the next line, so the base fixture's set-up runs
        // first.
        FileServiceTest::SetUp();
        m_service = std::make_unique<CloudDownloadService>(*m_client);
    }

    void control(const QString &path, const QByteArray &json)
    {
        service().testControl("POST", kHost, QStringLiteral("/__test/clouddownload/") + path, json);
    }
    // The tasks come newest first: the last one added is at index 0 and the first one added is at
    // the end. Tests that index into the array depend on that order. A body that is no JSON object
    // gives an empty array.
    QJsonArray storedTasks() const
    {
        const QByteArray body = service().testControl("GET", kHost, QStringLiteral("/__test/clouddownload/state"));
        return QJsonDocument::fromJson(body).object().value("tasks").toArray();
    }
    // The "/web/" requests of one action, in order.
    std::vector<quorvel::test::LoggedRequest> actions(const QString &ac) const
    {
        // The log grows over the whole test, so callers take back() for the latest request or
        // compare sizes before and after a call.
        std::vector<quorvel::test::LoggedRequest> result;
        for (auto &r : requests(kWeb)) {
            if (item(queryOf(r), QStringLiteral("ac")) == ac)
                result.push_back(r);
        }
        return result;
    }

    using Progress = std::vector<std::pair<qint64, qint64>>;
    // Saves into one fixed folder and appends each progress report to the caller's vector. The
    // callback holds a reference to that vector, which is sound because run() hands back the
    // finished result before this method returns. Callers clear the vector between calls.
    QList<czk::CloudTaskAddResult> addAll(const QStringList &urls, Progress &progress)
    {
        return run(m_service->addTasks(urls, QStringLiteral("8100000001"),
                                       [&progress](qint64 done, qint64 total) { progress.emplace_back(done, total); }));
    }

    std::unique_ptr<CloudDownloadService> m_service;
};

} // namespace

TEST_F(CloudDownloadServiceTest, ListsFiltersCountsAndSteps)
{
    EXPECT_EQ(m_service->base(), QStringLiteral("https://clouddownload.zarn.example/web/"));
    // The name is taken from the link's third field. The hash field has 32 hexadecimal digits in
    // mixed case; the same link with "H" in that place is refused further down.
    const auto added = run(m_service->addTask(QStringLiteral("ed2k://|file|a.iso|1|0123456789abcdef0123456789ABCDEF|/"),
                                               QStringLiteral("8100000001")));
    EXPECT_EQ(added.name, QStringLiteral("a.iso"));
    // Seven generated tasks join the one just added, which makes 8 in total and, at 5 to a page, 2
    // pages with a full first one.
    control("describe", R"({"generate": 7})");

    const auto all = run(m_service->fetchTasks(1, 5, CloudTaskStat::all));
    EXPECT_EQ(all.totalCount, 8);
    EXPECT_EQ(all.pageCount, 2);
    EXPECT_EQ(all.tasks.size(), 5);
    EXPECT_EQ(all.quotaTotal, 100);
    const auto sent = actions(QStringLiteral("task_lists"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(item(formOf(sent[0]), QStringLiteral("stat")), std::nullopt) << "all sends no stat";
    EXPECT_EQ(item(formOf(sent[0]), QStringLiteral("page_size")), QStringLiteral("5"));

    // The raw string ends inside an open JSON string, so that the hash of the added task can be
    // put in; the last piece closes the quote and the object.
    control("step", QByteArray(R"({"to": "finished", "file_id": "777", "is_file": false, "info_hash": ")") +
                        added.infoHash.toUtf8() + "\"}");
    // A page size of 50 is more than the 8 tasks, so the stepped task has to be on this page,
    // whatever place it takes among the finished ones.
    const auto finished = run(m_service->fetchTasks(1, 50, CloudTaskStat::finished));
    EXPECT_EQ(item(formOf(actions(QStringLiteral("task_lists")).back()), QStringLiteral("stat")), QStringLiteral("11"));
    const auto stepped = std::find_if(finished.tasks.begin(), finished.tasks.end(),
                                      [&](const czk::CloudTask &t) { return t.infoHash == added.infoHash; });
    // The iterator is dereferenced below, so a missing task has to end the test here.
    ASSERT_NE(stepped, finished.tasks.end());
    EXPECT_EQ(stepped->fileId, QStringLiteral("777"));
    EXPECT_FALSE(stepped->isFile);
    EXPECT_EQ(stepped->displayStatus, QStringLiteral("finished"));

    const auto counts = run(m_service->fetchCounts());
    EXPECT_EQ(counts.total, 8);
    // The three groups split the tasks without overlap or remainder, so their sum is the total.
    // The finished count must also agree with the total of the filtered list above.
    EXPECT_EQ(counts.finished + counts.failed + counts.downloading, 8);
    EXPECT_EQ(counts.finished, finished.totalCount);
}

TEST_F(CloudDownloadServiceTest, RefusalsBecomeTheirErrors)
{
    script(kWeb, R"({"tasks": [{"info_hash": "a"}]})");
    // The scripted answer names no page, so the 3 comes from the request.
    EXPECT_EQ(run(m_service->fetchTasks(3, 10, CloudTaskStat::failed)).page, 3) << "no state succeeds";
    EXPECT_EQ(item(formOf(actions(QStringLiteral("task_lists")).back()), QStringLiteral("stat")), QStringLiteral("9"));

    script(kWeb, R"({"state": false})");
    // A refusal with neither code nor text still becomes a server error, with code 0 and no
    // message.
    EXPECT_EQ(failure<APIError>(m_service->fetchTasks(1, 10, CloudTaskStat::all)), APIError::server(0, QString()));
    // An errcode of 0 does not count as a code, so errno supplies 10003. The answer has no text
    // either, and the error gets the wording of the add action. The scripted answer decides here,
    // whatever the link looks like.
    script(kWeb, R"({"state": false, "errcode": 0, "errno": 10003})");
    EXPECT_EQ(failure<APIError>(m_service->addTask(QStringLiteral("magnet:?x"), QString())),
              APIError::server(10003, QStringLiteral("添加任务失败")));
    script(kWeb, R"({"tasks": [{"info_hash": "a"}, {"name": "b"}]})");
    const auto decoding = failure<APIError>(m_service->fetchTasks(1, 10, CloudTaskStat::all));
    // The error is dereferenced next, so the test stops here if the call did not fail.
    ASSERT_TRUE(decoding);
    EXPECT_EQ(decoding->kind(), APIError::Case::decoding) << "a task without info_hash fails the page";

    const QString same = links(1).front();
    run(m_service->addTask(same, QString()));
    EXPECT_EQ(failure<APIError>(m_service->addTask(same, QString())), APIError::server(10008, QStringLiteral("任务已存在")));
    // What the service cannot start from is refused with its code, never queued.
    for (const QString &bad : {QString(), QStringLiteral("magnet:?xt=urn:btih:zzz"), QStringLiteral("magnet:?dn=a"),
                               QStringLiteral("ed2k://|file|a.iso|1|H|/"), QStringLiteral("thunder://bm9uc2Vuc2U="),
                               QStringLiteral("thunder://%%%"), QStringLiteral("gopher://a/b")})
        EXPECT_EQ(failure<APIError>(m_service->addTask(bad, QString())), APIError::server(10004, QStringLiteral("链接无效")))
            << bad.toStdString();
    // A thunder link wraps a link the service takes ("AA" … "ZZ" in Base64).
    const QString wrapped = QStringLiteral("AAhttps://a.example/c.isoZZ");
    EXPECT_EQ(run(m_service->addTask(QStringLiteral("thunder://") + QString::fromLatin1(wrapped.toUtf8().toBase64()), QString())).name,
              QStringLiteral("c.iso"));

    // Signing out comes last because the calls above need the session.
    signOut();
    EXPECT_EQ(failure<APIError>(m_service->fetchTasks(1, 10, CloudTaskStat::all)), APIError::notLoggedIn());
    EXPECT_EQ(failure<APIError>(m_service->fetchSavePaths(5)), APIError::notLoggedIn());
}

TEST_F(CloudDownloadServiceTest, BatchesOfAtMostAHundredLinks)
{
    Progress progress;
    // 101 links go out as a batch of 100 and a batch of 1. Progress is cumulative and reported
    // after each batch, hence 100 and then 101 of 101.
    auto results = addAll(links(101), progress);
    EXPECT_EQ(results.size(), 101);
    EXPECT_EQ(progress, (Progress{{100, 101}, {101, 101}}));
    const auto batches = actions(QStringLiteral("add_task_urls"));
    ASSERT_EQ(batches.size(), 2u);
    // The url[] index starts again at 0 in each batch, so the second batch's url[0] is the 101st
    // link. The save folder is repeated in that batch as well.
    EXPECT_EQ(item(formOf(batches[1]), QStringLiteral("url[0]")), links(101)[100]);
    EXPECT_EQ(item(formOf(batches[1]), QStringLiteral("wp_path_id")), QStringLiteral("8100000001"));
    EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](const auto &r) { return r.success; }));

    // The listed code is spent on the first link of the next add. The second link is then judged
    // normally and found to be a duplicate, since links(1) equals the first link of links(101).
    // Refusals of single links come back as results in the order of the input and do not fail the
    // call.
    control("describe", R"({"fail_adds": [10003]})");
    progress.clear();
    results = addAll({QStringLiteral("magnet:?new"), links(1).front()}, progress);
    EXPECT_EQ(progress, (Progress{{2, 2}}));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].errorCode, 10003);
    EXPECT_EQ(results[1].errorCode, 10008) << "a link the account already has";
    EXPECT_EQ(results[1].url, links(1).front());

    // Here the answer refuses the whole request. With 50 links there is one batch, nothing has
    // gone through, and the refusal surfaces as the error of the call, without a progress report.
    script(kWeb, R"({"state": false, "errcode": 10013, "error_msg": "年费VIP及以上专属权益"})");
    progress.clear();
    EXPECT_EQ(failure<APIError>(m_service->addTasks(links(50, QStringLiteral("http://x/")), QString(),
                                                    [&](qint64 d, qint64 t) { progress.emplace_back(d, t); })),
              APIError::server(10013, QStringLiteral("年费VIP及以上专属权益")));
    EXPECT_TRUE(progress.empty());
}

TEST_F(CloudDownloadServiceTest, FailedChunksBecomeFailedLinks)
{
    // The first chunk fails, the others go through.
    script(kWeb, R"({"state": false, "errcode": 7, "error_msg": "忙"})");
    Progress progress;
    // 250 links make chunks of 100, 100 and 50. The failed first chunk still counts as done in the
    // progress, so the total is reached. Indexes 99 and 100 are the two sides of the border
    // between the failed and the accepted chunk.
    auto results = addAll(links(250, QStringLiteral("http://a/")), progress);
    ASSERT_EQ(results.size(), 250);
    EXPECT_EQ(progress, (Progress{{100, 250}, {200, 250}, {250, 250}}));
    const QString firstText = APIError::server(7, QStringLiteral("忙")).userMessage();
    // The refusal's code 7 reaches the link only through the text made from it; the result's own
    // number is 0, and there is neither hash nor name.
    EXPECT_EQ(results[99], (czk::CloudTaskAddResult{QStringLiteral("http://a/99"), false, std::nullopt, std::nullopt,
                                                    0, firstText}));
    EXPECT_TRUE(results[100].success);

    // Two chunks in a row fail: the rest is not sent.
    script(kWeb, R"({"state": false, "errcode": 7, "error_msg": "一"})");
    // The scripted answers are used in order: the first chunk gets the refusal above, the second
    // this one, whose state is a string and which also counts as a failure.
    script(kWeb, R"({"state": "broken"})");
    progress.clear();
    // The log still holds the three requests of the 250 links, so only the difference tells how
    // many this call sent.
    const auto before = actions(QStringLiteral("add_task_urls")).size();
    results = addAll(links(350, QStringLiteral("http://b/")), progress);
    EXPECT_EQ(actions(QStringLiteral("add_task_urls")).size() - before, 2u);
    // 350 links would take four requests. After the second failure the progress jumps from 100
    // straight to 350, because the unsent links are settled as well.
    EXPECT_EQ(progress, (Progress{{100, 350}, {350, 350}}));
    ASSERT_EQ(results.size(), 350);
    EXPECT_EQ(results[0].errorMessage, APIError::server(7, QStringLiteral("一")).userMessage());
    // Link 349 was never sent; it carries the text of the failure that stopped the run, just like
    // the links of the second chunk.
    EXPECT_EQ(results[100].errorMessage, results[349].errorMessage);
    EXPECT_NE(results[100].errorMessage, results[0].errorMessage) << "the second failure's text";
    EXPECT_EQ(results[349].url, QStringLiteral("http://b/349"));
}

TEST_F(CloudDownloadServiceTest, TorrentsAndBTTasks)
{
    // Each file is a path and a size. "Show" has six of them, and 10 + 20 + 1 + 1 + 1 + 2 gives
    // the 35 expected below. The second torrent is described with a pickcode, the first without.
    control("describe", R"({"torrents": [{"sha1": "ABC123", "info_hash": "ih1", "name": "Show",
        "files": [["Show/e1.mkv", 10], ["Show/e2.mkv", 20], ["Show/a.srt", 1], ["Show/b.nfo", 1], ["x", 1], ["y", 2]]},
        {"sha1": "def456", "info_hash": "ih2", "name": "Local", "files": [["l.mp4", 5]], "pickcode": "pcUP"}]})");
    // The torrent is described with its sha1 in capitals and asked for in small letters, so the
    // lookup must not depend on case.
    const auto torrent = run(m_service->parseTorrent(QStringLiteral("abc123")));
    EXPECT_EQ(torrent.name, QStringLiteral("Show"));
    EXPECT_EQ(torrent.fileCount, 6);
    EXPECT_EQ(torrent.fileSize, 35);
    EXPECT_EQ(item(formOf(actions(QStringLiteral("torrent")).back()), QStringLiteral("pickcode")), std::nullopt);

    // The torrent described with a pickcode is reported as not uploaded when asked for without it,
    // and found once "pcUP" is passed along.
    EXPECT_EQ(failure<APIError>(m_service->parseTorrent(QStringLiteral("def456"), QString())),
              APIError::server(10001, QStringLiteral("种子文件不存在，请先上传")));
    EXPECT_EQ(run(m_service->parseTorrent(QStringLiteral("def456"), QStringLiteral("pcUP"))).infoHash,
              QStringLiteral("ih2"));

    // The chosen file indexes are sent joined by commas. A folder name of nothing but white space
    // is trimmed away, and then no savepath field is sent at all, just as no sha1 field is sent
    // for a missing sha1.
    run(m_service->addBTTask(torrent.infoHash, {0, 2, 5}, QString(), QStringLiteral("8100000002"),
                             QStringLiteral(" \n")));
    const auto form = formOf(actions(QStringLiteral("add_task_bt")).back());
    EXPECT_EQ(item(form, QStringLiteral("wanted")), QStringLiteral("0,2,5"));
    EXPECT_EQ(item(form, QStringLiteral("savepath")), std::nullopt);
    EXPECT_EQ(item(form, QStringLiteral("sha1")), std::nullopt);
    // With no indexes chosen, the stored task has an empty wanted text. The folder name is stored
    // without the spaces around it.
    run(m_service->addBTTask(QStringLiteral("ih2"), {}, QStringLiteral("def456"), QString(),
                             QStringLiteral("  新名字 ")));
    const auto stored = storedTasks();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toObject().value("savepath").toString(), QStringLiteral("新名字"));
    EXPECT_EQ(stored[0].toObject().value("wanted").toString(), QString());
    EXPECT_EQ(stored[1].toObject().value("wanted").toString(), QStringLiteral("0,2,5"));
    // The info hash alone makes a duplicate: a different choice of files for "ih2" is still
    // refused.
    EXPECT_EQ(failure<APIError>(m_service->addBTTask(QStringLiteral("ih2"), {0}, {}, QString(), {})),
              APIError::server(10008, QStringLiteral("任务已存在")));
}

TEST_F(CloudDownloadServiceTest, TaskActionsQuotaAndSaveFolders)
{
    const auto results = run(m_service->addTasks(links(3), QString()));
    QStringList hashes;
    for (const auto &r : results)
        hashes << r.infoHash.value_or(QString());
    run(m_service->pauseTask(hashes[0]));
    // hashes[0] belongs to the first link added, which is the oldest task and so the last in the
    // stored order.
    EXPECT_EQ(storedTasks().last().toObject().value("state").toString(), QStringLiteral("paused"));
    run(m_service->resumeTask(hashes[0]));
    EXPECT_EQ(failure<APIError>(m_service->restartTask(QStringLiteral("nope"))),
              APIError::server(10011, QStringLiteral("任务不存在")));

    // Two of the three hashes are deleted, which leaves one stored task for the clearing below.
    // The true argument is sent as flag 1, and the hashes go out as an indexed list.
    run(m_service->deleteTasks(hashes.mid(0, 2), true));
    const auto del = formOf(actions(QStringLiteral("task_del")).back());
    EXPECT_EQ(item(del, QStringLiteral("flag")), QStringLiteral("1"));
    EXPECT_EQ(item(del, QStringLiteral("hash[1]")), hashes[1]);
    EXPECT_EQ(storedTasks().size(), 1);
    run(m_service->clearTasks(czk::CloudClearFlag::allAndFiles));
    EXPECT_EQ(item(formOf(actions(QStringLiteral("task_clear")).back()), QStringLiteral("flag")), QStringLiteral("5"));
    EXPECT_TRUE(storedTasks().isEmpty());

    const auto quota = run(m_service->fetchQuota());
    EXPECT_EQ(quota.used, 30);
    ASSERT_EQ(quota.packages.size(), 2);
    EXPECT_EQ(quota.packages[0].name, QStringLiteral("月度礼包")) << "member 2 before member 10";

    auto paths = run(m_service->fetchSavePaths(5));
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].isSelected);
    const auto get = requests(QStringLiteral("/offine/downpath")).back();
    EXPECT_EQ(get.method, QByteArray("GET"));
    EXPECT_EQ(item(queryOf(get), QStringLiteral("limit")), QStringLiteral("5"));
    run(m_service->setSavePath(paths[1].fileId));
    // Reading and setting the save folder share one path and differ in method: the GET carries its
    // limit in the query, the POST has no query and puts the folder into the form. back() picks
    // the latest of the two.
    const auto post = requests(QStringLiteral("/offine/downpath")).back();
    EXPECT_EQ(post.query, QString());
    EXPECT_EQ(item(formOf(post), QStringLiteral("file_id")), paths[1].fileId);
    // The list fetched earlier does not follow the change, so it is fetched again to see the
    // selection move to the second folder.
    paths = run(m_service->fetchSavePaths(5));
    EXPECT_TRUE(paths[1].isSelected);
    EXPECT_EQ(failure<APIError>(m_service->setSavePath(QStringLiteral("0"))),
              APIError::server(20001, QStringLiteral("目录不存在")));
}
