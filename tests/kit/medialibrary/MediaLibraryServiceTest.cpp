// ListenService and WatchService over HTTP against the stand-in's multimedia interface: the
// seeded libraries, the exact requests, and the reading of scripted answers.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using czk::APIError;
using czk::ListenDetailEdit;
using czk::ListenExtraInfo;
using czk::ListenFileSort;
using czk::ListenService;
using czk::WatchService;

namespace {

const QString kSunny = QStringLiteral("9007199254741101");
const QString kNight = QStringLiteral("9007199254741102");
const QString kDawn = QStringLiteral("9007199254741103");
const QString kLullaby = QStringLiteral("9007199254741104");
const QString kUnmeasured = QStringLiteral("9007199254741105");

class MediaLibraryServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_listen = std::make_unique<ListenService>(*m_client);
        m_watch = std::make_unique<WatchService>(*m_client);
    }

    // The raw body of the last request to the path.
    QByteArray lastBody(const QString &path) const
    {
        const auto sent = requests(path);
        return sent.empty() ? QByteArray() : sent.back().body;
    }
    QMap<QString, QString> lastQuery(const QString &path) const
    {
        const auto sent = requests(path);
        return sent.empty() ? QMap<QString, QString>{} : sent.back().queryItems();
    }
    // The demo account's library as the stand-in keeps it.
    QJsonObject library(int channel = 1) const
    {
        return QJsonDocument::fromJson(service().testControl("GET", QStringLiteral("webapi.zarn.example"),
                                                             QStringLiteral("/__test/multimedia/library?channel=")
                                                                 + QString::number(channel)))
            .object();
    }
    QJsonObject storedEntry(qint64 id, int channel = 1) const
    {
        for (const auto value : library(channel).value(QStringLiteral("entries")).toArray()) {
            if (value.toObject().value(QStringLiteral("id")).toInteger() == id)
                return value.toObject();
        }
        return {};
    }
    void scriptData(const QString &path, const QByteArray &data, int times = 1)
    {
        script(path, R"({"state":true,"data":)" + data + "}", times);
    }
    template<typename T>
    APIError apiFailure(QCoro::Task<T> task)
    {
        const auto error = failure<APIError>(std::move(task));
        EXPECT_TRUE(error.has_value());
        return error.value_or(APIError::cancelled());
    }

    std::unique_ptr<ListenService> m_listen;
    std::unique_ptr<WatchService> m_watch;
};

QStringList titles(const auto &page)
{
    QStringList result;
    for (const auto &item : page.items)
        result << item.title;
    return result;
}

} // namespace

TEST_F(MediaLibraryServiceTest, ShelvesOfTheSeededAudioLibrary)
{
    const czk::ListenPage recent = run(m_listen->fetchRecent(0, 20));
    EXPECT_EQ(titles(recent), (QStringList{"晴天", "Night Rain", "Dawn Chorus"}));
    EXPECT_EQ(recent.totalCount, 3);
    EXPECT_EQ(recent.items[0].multimediaId, 101);
    EXPECT_NE(recent.items[0].id, 101) << "a recent record has an id of its own";
    EXPECT_EQ(recent.items[0].displayTitle(), QStringLiteral("周杰伦 - 晴天.mp3"));
    EXPECT_EQ(recent.items[0].artistHint(), QStringLiteral("周杰伦"));
    EXPECT_EQ(recent.items[0].fileSize, 4194304);
    EXPECT_EQ(recent.items[0].coverURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/sunny.jpg")));
    EXPECT_EQ(recent.items[0].listenedTime, QDateTime::fromSecsSinceEpoch(1700000300, Qt::UTC));
    EXPECT_EQ(recent.items[1].duration, 241) << "looked up through category/get";
    EXPECT_EQ(recent.items[2].duration, 185);
    const auto lookups = requests(QStringLiteral("/category/get"));
    ASSERT_EQ(lookups.size(), 1u) << "only the entry without a play length";
    EXPECT_EQ(lookups[0].queryItems(), (QMap<QString, QString>{{"fid", kNight}, {"format", "json"}}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/recent_listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"limit", "20"}, {"offset", "0"}}));

    const czk::ListenPage collected = run(m_listen->fetchCollected(0, 0, 0, 20));
    EXPECT_EQ(titles(collected), QStringList{"Evening"});
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/collection_listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "0"}, {"asc", "0"}, {"limit", "20"}, {"offset", "0"}}));
    const czk::ListenPage added = run(m_listen->fetchAdded(0, 2, false));
    EXPECT_EQ(titles(added), (QStringList{"Evening", "Lullaby"}));
    EXPECT_EQ(added.totalCount, 5);
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "1"}, {"asc", "0"}, {"limit", "2"}, {"offset", "0"}}));
    const czk::ListenPage unlistened = run(m_listen->fetchUnlistened(0, 20));
    EXPECT_EQ(titles(unlistened), (QStringList{"Evening", "Lullaby"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "2"}, {"visit_type", "2"}, {"limit", "20"}, {"offset", "0"}}));
}

TEST_F(MediaLibraryServiceTest, SearchChildrenDatesAndRelations)
{
    EXPECT_EQ(titles(run(m_listen->search(QStringLiteral("night"), {}, {}, {}, {}, {}, {}, 0, false, 0, 60))),
              QStringList{"Night Rain"});
    EXPECT_EQ(titles(run(m_listen->search({}, 1, {}, {}, {}, {}, {}, 0, false, 0, 60))), (QStringList{"Night Rain", "晴天"}))
        << "a type holds the types below it";
    EXPECT_EQ(titles(run(m_listen->search(QString(), 0, QStringLiteral("周杰伦"), QStringLiteral("2003"), QString(), {}, {}, 0,
                                          false, 0, 60))),
              QStringList{"晴天"});
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "0"}, {"asc", "0"}, {"limit", "60"}, {"offset", "0"},
                                      {"type_id", "0"}, {"related_name", "周杰伦"}, {"date", "2003"}}))
        << "an empty keyword is left out, type 0 is sent";
    run(m_listen->search(QStringLiteral("  "), {}, {}, {}, QString(), 0, 105, 0, true, 40, 40));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "0"}, {"asc", "1"}, {"limit", "40"}, {"offset", "40"},
                                      {"keyword", "  "}, {"collection", "0"}, {"exclude_multimedia_id", "105"}}));

    const czk::ListenPage children = run(m_listen->fetchChildren(105, 0, false, 0, 0));
    EXPECT_EQ(titles(children), (QStringList{"Dawn Chorus", "Night Rain"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")).value("parent_id"), QStringLiteral("105"));

    run(m_listen->relate(105, {104}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relation")), "multimedia_id=104&op=relate&parent_id=105");
    EXPECT_EQ(run(m_listen->fetchChildren(105, 0, false, 0, 0)).items.size(), 3);
    run(m_listen->unrelate(105, {104, 103}));
    EXPECT_EQ(titles(run(m_listen->fetchChildren(105, 0, false, 0, 0))), QStringList{"Night Rain"});
    run(m_listen->relate(105, {}));
    run(m_listen->unrelate(105, {}));
    EXPECT_EQ(requests(QStringLiteral("/multimedia/relation")).size(), 2u) << "an empty relation sends nothing";
    script(QStringLiteral("/multimedia/relation"), R"({"state":true})");
    run(m_listen->relate(5, {12, 34}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relation")), "multimedia_id=12%2C34&op=relate&parent_id=5");

    // Every entry lists its year; duplicates and entries without one are folded.
    EXPECT_EQ(run(m_listen->fetchDates(0, 1000)), (QStringList{"2020", "2019", "2003"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/date")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"limit", "1000"}, {"offset", "0"}, {"format", "Y"}}));
    scriptData(QStringLiteral("/multimedia/date"), R"({"list":[{"date_time":"2020"},{"date_time":""},{"date_time":"2020"},{"date_time":"2019"},{}]})");
    EXPECT_EQ(run(m_listen->fetchDates(0, 1000)), (QStringList{"2020", "2019"}));
}

TEST_F(MediaLibraryServiceTest, ClearingCollectingAndVisiting)
{
    run(m_listen->clearRecent());
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/recent_listen")), "action=clear&channel_id=1");
    EXPECT_TRUE(run(m_listen->fetchRecent(0, 20)).items.isEmpty());

    run(m_listen->markFilesVisited(104, {kLullaby}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "file_ids=" + kLullaby.toUtf8() + "&multimedia_id=104&op=update&visited=1");
    EXPECT_EQ(titles(run(m_listen->fetchRecent(0, 20))), QStringList{"Lullaby"});
    EXPECT_EQ(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100)).lastFileId, kLullaby);
    run(m_listen->markFilesUnvisited(104, {kLullaby}));
    EXPECT_TRUE(run(m_listen->fetchRecent(0, 20)).items.isEmpty());

    run(m_listen->setCollected(true, 104));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/collection_listen")), "channel_id=1&collection=1&multimedia_id=104");
    EXPECT_EQ(titles(run(m_listen->fetchCollected(0, 0, 0, 20))), (QStringList{"Evening", "Lullaby"}));
    run(m_listen->setCollected(false, 105));
    EXPECT_EQ(titles(run(m_listen->fetchCollected(0, 0, 0, 20))), QStringList{"Lullaby"});
    EXPECT_EQ(apiFailure(m_listen->setCollected(true, 999)), APIError::server(990002, QStringLiteral("数据不存在")));
}

TEST_F(MediaLibraryServiceTest, DetailFilesAndCovers)
{
    const czk::ListenDetail sunny = run(m_listen->fetchDetail(101));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")), (QMap<QString, QString>{{"multimedia_id", "101"}}));
    EXPECT_EQ(sunny.title, QStringLiteral("晴天"));
    EXPECT_EQ(sunny.parentId, 0);
    EXPECT_EQ(sunny.releaseDate, QStringLiteral("2003-07-31"));
    EXPECT_EQ(sunny.durationText(), QStringLiteral("04:29"));
    EXPECT_EQ(sunny.types, (QList<czk::ListenType>{{2, "流行", 0}}));
    EXPECT_EQ(sunny.relatedPeople, (QList<czk::ListenRelatedPerson>{{1, 1, "周杰伦", "歌手"}, {2, 2, "周杰伦", "作曲"}}));
    EXPECT_EQ(sunny.ratings, (QList<czk::ListenRating>{{1, 9.1, "豆瓣"}, {5, 8.75, "Quorvel"}}));
    EXPECT_EQ(sunny.extra, (ListenExtraInfo{"录音室", "", "3", ""}));
    EXPECT_EQ(sunny.lastFileId, kSunny);
    EXPECT_EQ(run(m_listen->fetchDetail(105)).childrenCount, 2);
    EXPECT_EQ(run(m_listen->fetchDetail(102)).parentId, 105);
    EXPECT_EQ(apiFailure(m_listen->fetchDetail(999)), APIError::server(990002, QStringLiteral("数据不存在")));

    run(m_listen->relateFiles({kNight, kDawn}, 104, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "channel_id=1&file_ids=" + kNight.toUtf8() + "%2C" + kDawn.toUtf8() + "&multimedia_id=104&one_by_one=0&op=relate");
    const czk::ListenFilePage byName = run(m_listen->fetchFiles(104, ListenFileSort::fileName, true, 0, 100));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")),
              (QMap<QString, QString>{{"multimedia_id", "104"}, {"offset", "0"}, {"limit", "100"}, {"o", "file_name"}, {"asc", "1"}}));
    ASSERT_EQ(byName.files.size(), 3);
    EXPECT_EQ(byName.totalCount, 3);
    EXPECT_EQ(byName.files[0].fileName, QStringLiteral("Dawn Chorus.m4a"));
    EXPECT_EQ(byName.files[0].playLong, 185);
    EXPECT_EQ(byName.files[0].uploadTime, QDateTime::fromSecsSinceEpoch(1680000300, Qt::UTC));
    EXPECT_FALSE(byName.files[0].isVideo);
    EXPECT_EQ(byName.lastFileId, std::nullopt);

    // The entry's own order, then the new order the detail page sends.
    auto ids = [](const czk::ListenFilePage &page) {
        QStringList result;
        for (const auto &file : page.files)
            result << file.fileId;
        return result;
    };
    EXPECT_EQ(ids(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100))), (QStringList{kLullaby, kNight, kDawn}));
    run(m_listen->updateFilesSort(104, {kDawn, kLullaby, kNight}, 0));
    EXPECT_EQ(ids(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100))), (QStringList{kDawn, kLullaby, kNight}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")).value("o"), QStringLiteral("custom_sort"));
    run(m_listen->fetchFiles(104, ListenFileSort::relatedTime, false, 0, 100));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")).value("o"), QStringLiteral("created_time"));
    for (const auto &[sort, sent] : {std::pair{0, "1"}, std::pair{1, "1"}, std::pair{5, "5"}}) {
        run(m_listen->updateFilesSort(104, {kDawn}, sort));
        EXPECT_EQ(requests(QStringLiteral("/multimedia/relate_file")).back().formItems().value("sort"), sent);
    }
    run(m_listen->deleteFiles(104, {kNight, kDawn}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "file_ids=" + kNight.toUtf8() + "%2C" + kDawn.toUtf8() + "&multimedia_id=104&op=delete");
    EXPECT_EQ(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100)).totalCount, 1);

    // Files make new entries: one for all of them, or one each.
    run(m_listen->relateFiles({kUnmeasured, kNight}, 0, true));
    run(m_listen->relateFiles({}, 0, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")), "channel_id=1&file_ids=&multimedia_id=0&one_by_one=0&op=relate")
        << "no files still post";
    const czk::ListenPage all = run(m_listen->search({}, {}, {}, {}, {}, {}, {}, 1, true, 0, 0));
    EXPECT_EQ(all.totalCount, 7);
    EXPECT_TRUE(titles(all).contains(QStringLiteral("Unmeasured")));

    const czk::ListenCoverResult covers = run(m_listen->generateCovers({101, 102, 105, 104}, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/cover")), "channel_id=1&ids=101%2C102%2C105%2C104&overwrite=0");
    EXPECT_EQ(covers.submitted, 2) << "Night Rain and Lullaby: files and no cover";
    EXPECT_EQ(covers.skipped, 2);
    EXPECT_EQ(covers.todayCount, 2);
    EXPECT_EQ(covers.dailyLimit, 20);
    EXPECT_EQ(run(m_listen->fetchDetail(104)).cover, QStringLiteral("generated-104"));
    scriptData(QStringLiteral("/multimedia/cover"), R"({"submitted_count":"3","skipped_count":1,"today_count":4})");
    const czk::ListenCoverResult partial = run(m_listen->generateCovers({1}, false));
    EXPECT_EQ(partial.submitted, 3);
    EXPECT_EQ(partial.dailyLimit, 0);
    script(QStringLiteral("/multimedia/cover"), R"({"state":true})");
    EXPECT_EQ(run(m_listen->generateCovers({1}, true)).todayCount, 0);

    run(m_listen->deleteDetail(104));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")), "channel_id=1&is_delete=1&multimedia_id=104");
    EXPECT_EQ(apiFailure(m_listen->fetchDetail(104)).serverCode(), 990002);
}

TEST_F(MediaLibraryServiceTest, TheEditFormInItsOwnOrderAndEncoding)
{
    ListenDetailEdit edit;
    edit.title = QStringLiteral("Night Rain");
    edit.country = QString();
    edit.releaseDate = QString();
    edit.typeIds = {3, 7};
    edit.relatedPeople = {{2, QStringLiteral("Li")}};
    edit.ratings = {{1, 8}};
    const qint64 created = run(m_listen->saveDetail(edit));
    const QByteArray example = "channel_id=1&title=Night%20Rain&parent_id=0&country=&type_id%5B%5D=3&type_id%5B%5D=7"
                               "&related_id%5B%5D%5B2%5D=Li&rating%5B1%5D=8.0";
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")), example);
    const auto sent = requests(QStringLiteral("/multimedia/listen")).back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_GT(created, 105);
    const QJsonObject stored = storedEntry(created);
    EXPECT_EQ(stored.value("title").toString(), QStringLiteral("Night Rain"));
    EXPECT_EQ(stored.value("related").toArray().at(0).toArray().at(1).toString(), QStringLiteral("Li"));

    edit.extra = ListenExtraInfo{QStringLiteral("live"), std::nullopt, std::nullopt, std::nullopt};
    run(m_listen->saveDetail(edit));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")),
              example + "&extra_info%5Bversion%5D=live&extra_info%5Btimbre%5D=&extra_info%5Btrack%5D=&extra_info%5Bscene%5D=");

    // Editing: every optional member in its place; Chinese text unencoded, "&" and "=" encoded.
    ListenDetailEdit change;
    change.multimediaId = created;
    change.parentId = 105;
    change.title = QStringLiteral("夜雨 & rain=1");
    change.description = QStringLiteral("Café, ¼");
    change.language = QStringLiteral("中文");
    change.releaseDate = QStringLiteral("2019-01-02");
    change.cover = QStringLiteral("c+1");
    change.duration = 241;
    change.enableCover = 2;
    change.ratings = {{6, 7.25}};
    EXPECT_EQ(run(m_listen->saveDetail(change)), created);
    EXPECT_EQ(QString::fromUtf8(lastBody(QStringLiteral("/multimedia/listen"))),
              QStringLiteral("channel_id=1&title=夜雨%20%26%20rain%3D1&parent_id=105&multimedia_id=") + QString::number(created)
                  + QStringLiteral("&description=Café%2C%20¼&language=中文&release_date=2019-01-02&cover=c%2B1&duration=241"
                                   "&enable_cover=2&rating%5B6%5D=7.25"));
    const QJsonObject changed = storedEntry(created);
    EXPECT_EQ(changed.value("title").toString(), QStringLiteral("夜雨 & rain=1"));
    EXPECT_EQ(changed.value("cover").toString(), QStringLiteral("c+1"));
    EXPECT_EQ(changed.value("parent_id").toInteger(), 105);

    // The returned id: the edited one whatever the data, else the data, else 0.
    const std::tuple<std::optional<qint64>, const char *, qint64> ids[] = {
        {42, R"({"state":true,"data":99})", 42}, {std::nullopt, R"({"state":true,"data":"77"})", 77},
        {std::nullopt, R"({"state":true})", 0}};
    for (const auto &[given, answer, expected] : ids) {
        script(QStringLiteral("/multimedia/listen"), answer);
        ListenDetailEdit scripted;
        scripted.multimediaId = given;
        scripted.title = QStringLiteral("t");
        EXPECT_EQ(run(m_listen->saveDetail(scripted)), expected) << answer;
    }
    EXPECT_EQ(apiFailure(m_listen->saveDetail(ListenDetailEdit{})), APIError::server(20001, QStringLiteral("标题不能为空")));

    // The cover switch saves the detail as shown.
    run(m_listen->setCoverEnabled(false, run(m_listen->fetchDetail(101))));
    EXPECT_EQ(QString::fromUtf8(lastBody(QStringLiteral("/multimedia/listen"))),
              QStringLiteral("channel_id=1&title=晴天&parent_id=0&multimedia_id=101&description=故事的小黄花&country=中国台湾"
                             "&language=中文&release_date=2003-07-31&cover=https%3A%2F%2Fthumb.zarnimg.example%2Fcover%2Fsunny.jpg"
                             "&duration=269&enable_cover=2&type_id%5B%5D=2&related_id%5B%5D%5B1%5D=周杰伦"
                             "&related_id%5B%5D%5B2%5D=周杰伦&rating%5B1%5D=9.1&rating%5B5%5D=8.75"
                             "&extra_info%5Bversion%5D=录音室&extra_info%5Btimbre%5D=&extra_info%5Btrack%5D=3&extra_info%5Bscene%5D="));
    EXPECT_EQ(run(m_listen->fetchDetail(101)).enableCover, 2);
}

TEST_F(MediaLibraryServiceTest, TypesPeopleAndCategories)
{
    const QList<czk::ListenType> tree = run(m_listen->fetchTypes());
    EXPECT_EQ(tree, (QList<czk::ListenType>{{1, "风格", 0}, {2, "流行", 1}, {3, "古典", 1}, {4, "场景", 0}, {5, "睡前", 4}}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/type")), (QMap<QString, QString>{{"channel_id", "1"}}));
    EXPECT_EQ(run(m_listen->fetchTypes(0)), (QList<czk::ListenType>{{1, "风格", 0}, {4, "场景", 0}}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/type")), (QMap<QString, QString>{{"channel_id", "1"}, {"parent_id", "0"}}));

    const qint64 jazz = run(m_listen->saveType(QStringLiteral("爵士"), 1, std::nullopt, 0));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/type")), "channel_id=1&parent_id=1&sort=0&type_name=%E7%88%B5%E5%A3%AB")
        << "the ordinary forms keep only ASCII letters and digits";
    EXPECT_TRUE(run(m_listen->fetchTypes()).contains(czk::ListenType{jazz, "爵士", 1}));
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("Pop"), 1, 2, 0)), 2);
    EXPECT_EQ(requests(QStringLiteral("/multimedia/type")).back().formItems().value("type_id"), QStringLiteral("2"));
    scriptData(QStringLiteral("/multimedia/type"), "57");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, std::nullopt, 0)), 57);
    script(QStringLiteral("/multimedia/type"), R"({"state":true})");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, std::nullopt, 0)), 0);
    scriptData(QStringLiteral("/multimedia/type"), "99");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, 12, 0)), 12) << "a rename returns its own id";
    run(m_listen->deleteType(1));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/type")), "channel_id=1&is_delete=1&type_id=1");
    EXPECT_EQ(run(m_listen->fetchTypes()), (QList<czk::ListenType>{{4, "场景", 0}, {5, "睡前", 4}}));

    EXPECT_EQ(run(m_listen->fetchRelatedCategories()), (QList<czk::ListenRelatedCategory>{{1, "歌手"}, {2, "作曲"}}));
    EXPECT_EQ(run(m_listen->fetchRelatedPeople(1)), (QStringList{"周杰伦", "Quorvel Ensemble"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/related")), (QMap<QString, QString>{{"channel_id", "1"}, {"related_id", "1"}}));
    using Pairs = QList<std::pair<QString, QString>>;
    EXPECT_EQ(run(m_listen->fetchAllRelatedPeople()),
              (Pairs{{"周杰伦", "歌手"}, {"Quorvel Ensemble", "歌手"}, {"周杰伦", "作曲"}}));

    run(m_listen->updateRelatedValue(1, QStringLiteral("Quorvel Ensemble"), QStringLiteral("Quorvel Band")));
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related_value")).back().formItems(),
              (QMap<QString, QString>{{"channel_id", "1"}, {"related_id", "1"}, {"value", "Quorvel Ensemble"}, {"op", "update"},
                                      {"new_value", "Quorvel Band"}}));
    EXPECT_EQ(run(m_listen->fetchDetail(102)).relatedPeople.at(0).value, QStringLiteral("Quorvel Band"));
    run(m_listen->deleteRelatedValue(2, QStringLiteral("周杰伦")));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related_value")), "channel_id=1&op=delete&related_id=2&value=%E5%91%A8%E6%9D%B0%E4%BC%A6");
    EXPECT_TRUE(run(m_listen->fetchRelatedPeople(2)).isEmpty());

    const qint64 lyricist = run(m_listen->saveRelatedCategory(QStringLiteral("作词"), std::nullopt));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related")), "channel_id=1&related_name=%E4%BD%9C%E8%AF%8D");
    EXPECT_EQ(run(m_listen->saveRelatedCategory(QStringLiteral("词作者"), lyricist)), lyricist);
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related")).back().formItems().value("related_id"), QString::number(lyricist));
    run(m_listen->deleteRelatedCategory(2));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related")), "channel_id=1&is_delete=1&related_id=2");
    EXPECT_EQ(run(m_listen->fetchRelatedCategories()), (QList<czk::ListenRelatedCategory>{{1, "歌手"}, {lyricist, "词作者"}}));

    // One category's failure costs only its people; a failed category list sends nothing more.
    scriptData(QStringLiteral("/multimedia/related"), R"([{"id":1,"related_name":"A"},{"id":2,"related_name":"B"}])");
    scriptData(QStringLiteral("/multimedia/related"), R"(["x","","x"])");
    script(QStringLiteral("/multimedia/related"), R"({"state":false,"errno":50001,"error":"busy"})");
    EXPECT_EQ(run(m_listen->fetchAllRelatedPeople()), (Pairs{{"x", "A"}, {"x", "A"}}));
    const auto before = requests(QStringLiteral("/multimedia/related")).size();
    script(QStringLiteral("/multimedia/related"), R"({"state":false,"errno":990009})");
    EXPECT_EQ(apiFailure(m_listen->fetchAllRelatedPeople()), APIError::notLoggedIn());
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related")).size(), before + 1);
}
