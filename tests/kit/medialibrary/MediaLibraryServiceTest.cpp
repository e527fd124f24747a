// ListenService and WatchService over HTTP against the stand-in's multimedia interface: the
// seeded libraries, the exact requests, and the reading of scripted answers.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

using czk::APIError;
using czk::ListenDetailEdit;
using czk::ListenExtraInfo;
using czk::ListenFileSort;
using czk::ListenService;
using czk::WatchService;

namespace {

// These ids lie above 2^53 = 9007199254740992, where a double can no longer hold every whole
// number. An odd one such as ...101 would come back changed if it passed through a double anywhere
// on its way.
const QString kSunny = QStringLiteral("9007199254741101");
const QString kNight = QStringLiteral("9007199254741102");
const QString kDawn = QStringLiteral("9007199254741103");
const QString kLullaby = QStringLiteral("9007199254741104");
const QString kUnmeasured = QStringLiteral("9007199254741105");

// Runs both services against one test server through one client, so each test can compare what was
// sent, what the server stored and what the service read back. Audio requests carry channel 1 and
// video requests channel 5.
class MediaLibraryServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base has to be set up first, because both services are built on its client.
        FileServiceTest::SetUp();
        m_listen = std::make_unique<ListenService>(*m_client);
        m_watch = std::make_unique<WatchService>(*m_client);
    }

    // The raw body of the last request to the path.
    QByteArray lastBody(const QString &path) const
    {
        // Without a request the result is empty, so a comparison with an expected body fails
        // instead of reading past the end.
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
        // Asks the test server for its stored data directly, so a saved value can be checked
        // without relying on the service's own reading code.
        return QJsonDocument::fromJson(service().testControl("GET", QStringLiteral("webapi.zarn.example"),
                                                             QStringLiteral("/__test/multimedia/library?channel=")
                                                                 + QString::number(channel)))
            .object();
    }
    QJsonObject storedEntry(qint64 id, int channel = 1) const
    {
        // Ids are compared as 64-bit integers. An id that is not stored gives an empty object,
        // whose members then read as empty or 0.
        for (const auto value : library(channel).value(QStringLiteral("entries")).toArray()) {
            if (value.toObject().value(QStringLiteral("id")).toInteger() == id)
                return value.toObject();
        }
        return {};
    }
    void scriptData(const QString &path, const QByteArray &data, int times = 1)
    {
        // The data is pasted in as raw JSON, which lets a test send wrongly typed members that a
        // JSON builder would tidy up.
        script(path, R"({"state":true,"data":)" + data + "}", times);
    }
    template<typename T>
    APIError apiFailure(QCoro::Task<T> task)
    {
        // A fatal assertion cannot be used in a function that returns a value. If no error came,
        // the check fails here and the returned cancelled error, which no caller expects, fails
        // the caller's comparison too.
        const auto error = failure<APIError>(std::move(task));
        EXPECT_TRUE(error.has_value());
        return error.value_or(APIError::cancelled());
    }

    std::unique_ptr<ListenService> m_listen;
    std::unique_ptr<WatchService> m_watch;
};

// The smallest edit used for a save: a title, and an id when an existing entry is meant.
ListenDetailEdit titled(const QString &title, std::optional<qint64> id = std::nullopt)
{
    ListenDetailEdit edit;
    edit.multimediaId = id;
    edit.title = title;
    return edit;
}

// Accepts pages of either library. It gives the raw titles, not the display titles, which prefer
// the file name.
QStringList titles(const auto &page)
{
    QStringList result;
    for (const auto &item : page.items)
        result << item.title;
    return result;
}

} // namespace

// Walks through the four shelves and checks both the entries shown and the exact query of each.
// The "added" and "unlistened" shelves share one path and differ just in their query items.
TEST_F(MediaLibraryServiceTest, ShelvesOfTheSeededAudioLibrary)
{
    const czk::ListenPage recent = run(m_listen->fetchRecent(0, 20));
    EXPECT_EQ(titles(recent), (QStringList{"晴天", "Night Rain", "Dawn Chorus"}));
    EXPECT_EQ(recent.totalCount, 3);
    EXPECT_EQ(recent.items[0].multimediaId, 101);
    // Later calls about the entry therefore have to use multimediaId; the id of a recent record
    // names the visit, not the entry.
    EXPECT_NE(recent.items[0].id, 101) << "a recent record has an id of its own";
    EXPECT_EQ(recent.items[0].displayTitle(), QStringLiteral("周杰伦 - 晴天.mp3"));
    EXPECT_EQ(recent.items[0].artistHint(), QStringLiteral("周杰伦"));
    EXPECT_EQ(recent.items[0].fileSize, 4194304);
    EXPECT_EQ(recent.items[0].coverURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/sunny.jpg")));
    EXPECT_EQ(recent.items[0].listenedTime, QDateTime::fromSecsSinceEpoch(1700000300, Qt::UTC));
    EXPECT_EQ(recent.items[1].duration, 241) << "looked up through category/get";
    EXPECT_EQ(recent.items[2].duration, 185);
    const auto lookups = requests(QStringLiteral("/category/get"));
    // Three entries but one look-up: the other two came with a play length of their own, so asking
    // for them would be wasted requests.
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
    // The total is that of the whole shelf, 5, although the limit let just 2 entries through.
    EXPECT_EQ(added.totalCount, 5);
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "1"}, {"asc", "0"}, {"limit", "2"}, {"offset", "0"}}));
    const czk::ListenPage unlistened = run(m_listen->fetchUnlistened(0, 20));
    EXPECT_EQ(titles(unlistened), (QStringList{"Evening", "Lullaby"}));
    // Here the sort goes out without a direction: the query holds no "asc" item, unlike the one
    // for the added shelf above.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "2"}, {"visit_type", "2"}, {"limit", "20"}, {"offset", "0"}}));
}

// The search arguments are, in order: keyword, type, person, date, country, collection flag,
// collection to leave out, sort, ascending, offset and limit. Most are optional, and a wrong
// position would still compile in several places.
TEST_F(MediaLibraryServiceTest, SearchChildrenDatesAndRelations)
{
    EXPECT_EQ(titles(run(m_listen->search(QStringLiteral("night"), {}, {}, {}, {}, {}, {}, 0, false, 0, 60))),
              QStringList{"Night Rain"});
    EXPECT_EQ(titles(run(m_listen->search({}, 1, {}, {}, {}, {}, {}, 0, false, 0, 60))), (QStringList{"Night Rain", "晴天"}))
        << "a type holds the types below it";
    EXPECT_EQ(titles(run(m_listen->search(QString(), 0, QStringLiteral("周杰伦"), QStringLiteral("2003"), QString(), {}, {}, 0,
                                          false, 0, 60))),
              QStringList{"晴天"});
    // Empty texts are dropped, but a number of 0 is a real value and is sent; just an absent
    // optional leaves a numeric filter out.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "0"}, {"asc", "0"}, {"limit", "60"}, {"offset", "0"},
                                      {"type_id", "0"}, {"related_name", "周杰伦"}, {"date", "2003"}}))
        << "an empty keyword is left out, type 0 is sent";
    // Two blanks are not an empty keyword and go out untrimmed. The collection flag 0 is sent too
    // and means "no collections", which is not the same as leaving the flag out.
    run(m_listen->search(QStringLiteral("  "), {}, {}, {}, QString(), 0, 105, 0, true, 40, 40));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"sort", "0"}, {"asc", "1"}, {"limit", "40"}, {"offset", "40"},
                                      {"keyword", "  "}, {"collection", "0"}, {"exclude_multimedia_id", "105"}}));

    EXPECT_EQ(titles(run(m_listen->search({}, {}, {}, {}, QString(), 0, 105, 0, false, 0, 60))), (QStringList{"Lullaby", "晴天"}))
        << "no collections, nothing of collection 105";
    EXPECT_EQ(titles(run(m_listen->search({}, {}, {}, {}, QStringLiteral("中国台湾"), {}, {}, 0, false, 0, 60))), QStringList{"晴天"});
    EXPECT_EQ(titles(run(m_listen->search({}, {}, {}, {}, {}, 1, {}, 0, false, 0, 60))), QStringList{"Evening"});

    // Offset and limit are both 0 here, which brings all children instead of none.
    const czk::ListenPage children = run(m_listen->fetchChildren(105, 0, false, 0, 0));
    EXPECT_EQ(titles(children), (QStringList{"Dawn Chorus", "Night Rain"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")).value("parent_id"), QStringLiteral("105"));

    run(m_listen->relate(105, {104}));
    // The ordinary forms list their items in alphabetical order, so a body can be compared as one
    // string.
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relation")), "multimedia_id=104&op=relate&parent_id=105");
    EXPECT_EQ(run(m_listen->fetchChildren(105, 0, false, 0, 0)).items.size(), 3);
    run(m_listen->unrelate(105, {104, 103}));
    // Children 102 and 103 were there and 104 was just added; taking away 104 and 103 leaves 102.
    EXPECT_EQ(titles(run(m_listen->fetchChildren(105, 0, false, 0, 0))), QStringList{"Night Rain"});
    run(m_listen->relate(105, {}));
    run(m_listen->unrelate(105, {}));
    // Still the two requests made above: the two calls with an empty list returned without
    // sending.
    EXPECT_EQ(requests(QStringLiteral("/multimedia/relation")).size(), 2u) << "an empty relation sends nothing";
    // The answer is scripted because the ids that follow are made up. They show two ids joined by
    // a comma, which is encoded as %2C.
    script(QStringLiteral("/multimedia/relation"), R"({"state":true})");
    run(m_listen->relate(5, {12, 34}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relation")), "multimedia_id=12%2C34&op=relate&parent_id=5");

    // Every entry lists its year; duplicates and entries without one are folded.
    EXPECT_EQ(run(m_listen->fetchDates(0, 1000)), (QStringList{"2020", "2019", "2003"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/date")),
              (QMap<QString, QString>{{"channel_id", "1"}, {"limit", "1000"}, {"offset", "0"}, {"format", "Y"}}));
    // Dates are folded on the client as well: the empty text, the repeated year and the object
    // without a date all vanish, and the order of arrival is kept.
    scriptData(QStringLiteral("/multimedia/date"), R"({"list":[{"date_time":"2020"},{"date_time":""},{"date_time":"2020"},{"date_time":"2019"},{}]})");
    EXPECT_EQ(run(m_listen->fetchDates(0, 1000)), (QStringList{"2020", "2019"}));
}

TEST_F(MediaLibraryServiceTest, ClearingCollectingAndVisiting)
{
    run(m_listen->clearRecent());
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/recent_listen")), "action=clear&channel_id=1");
    EXPECT_TRUE(run(m_listen->fetchRecent(0, 20)).items.isEmpty());

    // Marking a file as visited is what puts its entry on the recent shelf, which was emptied just
    // above. It also sets the entry's last file.
    run(m_listen->markFilesVisited(104, {kLullaby}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "file_ids=" + kLullaby.toUtf8() + "&multimedia_id=104&op=update&visited=1");
    EXPECT_EQ(titles(run(m_listen->fetchRecent(0, 20))), QStringList{"Lullaby"});
    EXPECT_EQ(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100)).lastFileId, kLullaby);
    // The reverse takes the entry off the recent shelf again, so the two calls must stay a matched
    // pair.
    run(m_listen->markFilesUnvisited(104, {kLullaby}));
    EXPECT_TRUE(run(m_listen->fetchRecent(0, 20)).items.isEmpty());

    // The flag comes first and the id second. Both convert to each other silently, so swapped
    // arguments would still compile.
    run(m_listen->setCollected(true, 104));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/collection_listen")), "channel_id=1&collection=1&multimedia_id=104");
    EXPECT_EQ(titles(run(m_listen->fetchCollected(0, 0, 0, 20))), (QStringList{"Evening", "Lullaby"}));
    run(m_listen->setCollected(false, 105));
    EXPECT_EQ(titles(run(m_listen->fetchCollected(0, 0, 0, 20))), QStringList{"Lullaby"});
    // A refusal by the server reaches the caller with its own code and text instead of looking
    // like success.
    EXPECT_EQ(apiFailure(m_listen->setCollected(true, 999)), APIError::server(990002, QStringLiteral("数据不存在")));
}

TEST_F(MediaLibraryServiceTest, DetailFilesAndCovers)
{
    const czk::ListenDetail sunny = run(m_listen->fetchDetail(101));
    // The detail shares its path with the shelves; the id as the sole query item, without a
    // channel, is what makes it a detail request.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/listen")), (QMap<QString, QString>{{"multimedia_id", "101"}}));
    EXPECT_EQ(sunny.title, QStringLiteral("晴天"));
    EXPECT_EQ(sunny.parentId, 0);
    EXPECT_EQ(sunny.releaseDate, QStringLiteral("2003-07-31"));
    EXPECT_EQ(sunny.durationText(), QStringLiteral("04:29"));
    // The type's parent reads as 0 here although the type tree gives 1 for the same type, so a
    // detail cannot be used to rebuild the tree.
    EXPECT_EQ(sunny.types, (QList<czk::ListenType>{{2, "流行", 0}}));
    EXPECT_EQ(sunny.relatedPeople, (QList<czk::ListenRelatedPerson>{{1, 1, "周杰伦", "歌手"}, {2, 2, "周杰伦", "作曲"}}));
    EXPECT_EQ(sunny.ratings, (QList<czk::ListenRating>{{1, 9.1, "豆瓣"}, {5, 8.75, "Quorvel"}}));
    // Members that are present but empty stay empty texts, which is different from absent ones.
    EXPECT_EQ(sunny.extra, (ListenExtraInfo{"录音室", "", "3", ""}));
    EXPECT_EQ(sunny.lastFileId, kSunny);
    EXPECT_EQ(run(m_listen->fetchDetail(105)).childrenCount, 2);
    EXPECT_EQ(run(m_listen->fetchDetail(102)).parentId, 105);
    EXPECT_EQ(apiFailure(m_listen->fetchDetail(999)), APIError::server(990002, QStringLiteral("数据不存在")));

    // The last argument is one_by_one: false keeps the files together in the entry named by the
    // id.
    run(m_listen->relateFiles({kNight, kDawn}, 104, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "channel_id=1&file_ids=" + kNight.toUtf8() + "%2C" + kDawn.toUtf8() + "&multimedia_id=104&one_by_one=0&op=relate");
    const czk::ListenFilePage byName = run(m_listen->fetchFiles(104, ListenFileSort::fileName, true, 0, 100));
    // A sort by name goes out under its raw name in the item "o", together with the direction.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")),
              (QMap<QString, QString>{{"multimedia_id", "104"}, {"offset", "0"}, {"limit", "100"}, {"o", "file_name"}, {"asc", "1"}}));
    ASSERT_EQ(byName.files.size(), 3);
    EXPECT_EQ(byName.totalCount, 3);
    EXPECT_EQ(byName.files[0].fileName, QStringLiteral("Dawn Chorus.m4a"));
    EXPECT_EQ(byName.files[0].playLong, 185);
    EXPECT_EQ(byName.files[0].uploadTime, QDateTime::fromSecsSinceEpoch(1680000300, Qt::UTC));
    EXPECT_FALSE(byName.files[0].isVideo);
    // This entry has had no file marked as visited in this test, so there is no last file yet.
    EXPECT_EQ(byName.lastFileId, std::nullopt);

    // The entry's own order, then the new order the detail page sends.
    auto ids = [](const czk::ListenFilePage &page) {
        QStringList result;
        for (const auto &file : page.files)
            result << file.fileId;
        return result;
    };
    EXPECT_EQ(ids(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100))), (QStringList{kLullaby, kNight, kDawn}));
    // The new order is sent as the full list of ids, and the custom sort then returns just that
    // order.
    run(m_listen->updateFilesSort(104, {kDawn, kLullaby, kNight}, 0));
    EXPECT_EQ(ids(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100))), (QStringList{kDawn, kLullaby, kNight}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")).value("o"), QStringLiteral("custom_sort"));
    run(m_listen->fetchFiles(104, ListenFileSort::relatedTime, false, 0, 100));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")).value("o"), QStringLiteral("created_time"));
    // Sort positions start at 1: a 0 is raised to 1, while 1 and 5 go out as they are.
    for (const auto &[sort, sent] : {std::pair{0, "1"}, std::pair{1, "1"}, std::pair{5, "5"}}) {
        run(m_listen->updateFilesSort(104, {kDawn}, sort));
        EXPECT_EQ(requests(QStringLiteral("/multimedia/relate_file")).back().formItems().value("sort"), sent);
    }
    run(m_listen->deleteFiles(104, {kNight, kDawn}));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")),
              "file_ids=" + kNight.toUtf8() + "%2C" + kDawn.toUtf8() + "&multimedia_id=104&op=delete");
    // Three files less the two just deleted.
    EXPECT_EQ(run(m_listen->fetchFiles(104, ListenFileSort::custom, true, 0, 100)).totalCount, 1);

    // Files make new entries: one for all of them, or one each.
    run(m_listen->relateFiles({kUnmeasured, kNight}, 0, true));
    run(m_listen->relateFiles({}, 0, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/relate_file")), "channel_id=1&file_ids=&multimedia_id=0&one_by_one=0&op=relate")
        << "no files still post";
    const czk::ListenPage all = run(m_listen->search({}, {}, {}, {}, {}, {}, {}, 1, true, 0, 0));
    EXPECT_EQ(all.totalCount, 7);
    EXPECT_TRUE(titles(all).contains(QStringLiteral("Unmeasured")));

    // Overwriting is off, so entry 101, which has a cover, is one of the two skipped.
    const czk::ListenCoverResult covers = run(m_listen->generateCovers({101, 102, 105, 104}, false));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/cover")), "channel_id=1&ids=101%2C102%2C105%2C104&overwrite=0");
    EXPECT_EQ(covers.submitted, 2) << "Night Rain and Lullaby: files and no cover";
    EXPECT_EQ(covers.skipped, 2);
    EXPECT_EQ(covers.todayCount, 2);
    EXPECT_EQ(covers.dailyLimit, 20);
    EXPECT_EQ(run(m_listen->fetchDetail(104)).cover, QStringLiteral("generated-104"));
    // The count given as text still reads as a number, and the missing daily limit reads as 0, so
    // a caller cannot tell an absent limit from a limit of 0.
    scriptData(QStringLiteral("/multimedia/cover"), R"({"submitted_count":"3","skipped_count":1,"today_count":4})");
    const czk::ListenCoverResult partial = run(m_listen->generateCovers({1}, false));
    EXPECT_EQ(partial.submitted, 3);
    EXPECT_EQ(partial.dailyLimit, 0);
    // An answer without any data gives a result full of zeros rather than a failure.
    script(QStringLiteral("/multimedia/cover"), R"({"state":true})");
    EXPECT_EQ(run(m_listen->generateCovers({1}, true)).todayCount, 0);

    // Deletion posts to the same path as saving; the is_delete item is what sets the two apart.
    run(m_listen->deleteDetail(104));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")), "channel_id=1&is_delete=1&multimedia_id=104");
    EXPECT_EQ(apiFailure(m_listen->fetchDetail(104)).serverCode(), 990002);
}

TEST_F(MediaLibraryServiceTest, TheEditFormInItsOwnOrderAndEncoding)
{
    // This form is built apart from the ordinary ones: its items have a fixed order instead of an
    // alphabetical one, and repeated names such as type_id[] keep their sequence.
    ListenDetailEdit edit;
    edit.title = QStringLiteral("Night Rain");
    // The empty country is sent as "country=", while the empty release date on the next line is
    // left out altogether. The expected body below shows both.
    edit.country = QString();
    edit.releaseDate = QString();
    edit.typeIds = {3, 7};
    edit.relatedPeople = {{2, QStringLiteral("Li")}};
    // A whole score is sent as "8.0", in the same form the score texts use.
    edit.ratings = {{1, 8}};
    const qint64 created = run(m_listen->saveDetail(edit));
    const QByteArray example = "channel_id=1&title=Night%20Rain&parent_id=0&country=&type_id%5B%5D=3&type_id%5B%5D=7"
                               "&related_id%5B%5D%5B2%5D=Li&rating%5B1%5D=8.0";
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")), example);
    const auto sent = requests(QStringLiteral("/multimedia/listen")).back();
    EXPECT_EQ(sent.method, "POST");
    // Everything travels in the body; items left in the query would be a second, conflicting place
    // for them.
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // The highest seeded id is 105, so a larger one proves that a new entry was made.
    EXPECT_GT(created, 105);
    // Reads the stored entry back from the test server, which shows that the encoded body was also
    // understood as meant.
    const QJsonObject stored = storedEntry(created);
    EXPECT_EQ(stored.value("title").toString(), QStringLiteral("Night Rain"));
    EXPECT_EQ(stored.value("related").toArray().at(0).toArray().at(1).toString(), QStringLiteral("Li"));

    // As soon as extra information is given, all four members go out and the absent ones are sent
    // empty. With no extra information none of them appears, as above.
    edit.extra = ListenExtraInfo{QStringLiteral("live"), std::nullopt, std::nullopt, std::nullopt};
    run(m_listen->saveDetail(edit));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/listen")),
              example + "&extra_info%5Bversion%5D=live&extra_info%5Btimbre%5D=&extra_info%5Btrack%5D=&extra_info%5Bscene%5D=");

    // Editing: every optional member in its place; Chinese text unencoded, "&" and "=" encoded.
    ListenDetailEdit change;
    // Setting the id turns the save into an edit; it takes its place directly after the parent id.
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
    // Letters and signs outside ASCII, "¼" among them, stay readable, while a blank, a comma, "&",
    // "=" and "+" are encoded. An unencoded "&" or "=" in the title would split the form at the
    // wrong place.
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
        // Each round scripts one answer for the save that follows it, so the returned id depends
        // on nothing in the stored library.
        script(QStringLiteral("/multimedia/listen"), answer);
        ListenDetailEdit scripted;
        scripted.multimediaId = given;
        scripted.title = QStringLiteral("t");
        EXPECT_EQ(run(m_listen->saveDetail(scripted)), expected) << answer;
    }
    // An edit without a title ends in a server error, not in an entry without a name.
    EXPECT_EQ(apiFailure(m_listen->saveDetail(ListenDetailEdit{})), APIError::server(20001, QStringLiteral("标题不能为空")));

    // The cover switch saves the detail as shown.
    run(m_listen->setCoverEnabled(false, run(m_listen->fetchDetail(101))));
    EXPECT_EQ(QString::fromUtf8(lastBody(QStringLiteral("/multimedia/listen"))),
              QStringLiteral("channel_id=1&title=晴天&parent_id=0&multimedia_id=101&description=故事的小黄花&country=中国台湾"
                             "&language=中文&release_date=2003-07-31&cover=https%3A%2F%2Fthumb.zarnimg.example%2Fcover%2Fsunny.jpg"
                             "&duration=269&enable_cover=2&type_id%5B%5D=2&related_id%5B%5D%5B1%5D=周杰伦"
                             "&related_id%5B%5D%5B2%5D=周杰伦&rating%5B1%5D=9.1&rating%5B5%5D=8.75"
                             "&extra_info%5Bversion%5D=录音室&extra_info%5Btimbre%5D=&extra_info%5Btrack%5D=3&extra_info%5Bscene%5D="));
    // Fetched anew, because the detail passed in was read before the switch.
    EXPECT_EQ(run(m_listen->fetchDetail(101)).enableCover, 2);
}

TEST_F(MediaLibraryServiceTest, TypesPeopleAndCategories)
{
    const QList<czk::ListenType> tree = run(m_listen->fetchTypes());
    // The list is flat but ordered like a tree: each type is followed by the types below it,
    // linked by the parent id.
    EXPECT_EQ(tree, (QList<czk::ListenType>{{1, "风格", 0}, {2, "流行", 1}, {3, "古典", 1}, {4, "场景", 0}, {5, "睡前", 4}}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/type")), (QMap<QString, QString>{{"channel_id", "1"}}));
    // A parent of 0 is a filter for the top level and is sent as such; without the argument no
    // parent item goes out and the whole tree comes back.
    EXPECT_EQ(run(m_listen->fetchTypes(0)), (QList<czk::ListenType>{{1, "风格", 0}, {4, "场景", 0}}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/type")), (QMap<QString, QString>{{"channel_id", "1"}, {"parent_id", "0"}}));

    // The arguments are name, parent, id and sort; an absent id creates a type and a given one
    // renames it.
    const qint64 jazz = run(m_listen->saveType(QStringLiteral("爵士"), 1, std::nullopt, 0));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/type")), "channel_id=1&parent_id=1&sort=0&type_name=%E7%88%B5%E5%A3%AB")
        << "the ordinary forms keep only ASCII letters and digits";
    EXPECT_TRUE(run(m_listen->fetchTypes()).contains(czk::ListenType{jazz, "爵士", 1}));
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("Pop"), 1, 2, 0)), 2);
    EXPECT_EQ(requests(QStringLiteral("/multimedia/type")).back().formItems().value("type_id"), QStringLiteral("2"));
    // The returned id follows the same rule as for entries: the given id first, then the data of
    // the answer, then 0 when there is none.
    scriptData(QStringLiteral("/multimedia/type"), "57");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, std::nullopt, 0)), 57);
    script(QStringLiteral("/multimedia/type"), R"({"state":true})");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, std::nullopt, 0)), 0);
    scriptData(QStringLiteral("/multimedia/type"), "99");
    EXPECT_EQ(run(m_listen->saveType(QStringLiteral("x"), 0, 12, 0)), 12) << "a rename returns its own id";
    // Deleting type 1 takes the types below it along: 2 and 3 of the seeded tree and the jazz type
    // added above.
    run(m_listen->deleteType(1));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/type")), "channel_id=1&is_delete=1&type_id=1");
    EXPECT_EQ(run(m_listen->fetchTypes()), (QList<czk::ListenType>{{4, "场景", 0}, {5, "睡前", 4}}));

    EXPECT_EQ(run(m_listen->fetchRelatedCategories()), (QList<czk::ListenRelatedCategory>{{1, "歌手"}, {2, "作曲"}}));
    EXPECT_EQ(run(m_listen->fetchRelatedPeople(1)), (QStringList{"周杰伦", "Quorvel Ensemble"}));
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/related")), (QMap<QString, QString>{{"channel_id", "1"}, {"related_id", "1"}}));
    using Pairs = QList<std::pair<QString, QString>>;
    // One pair for each person in each category, so someone who is both singer and composer
    // appears twice; nothing is merged across categories.
    EXPECT_EQ(run(m_listen->fetchAllRelatedPeople()),
              (Pairs{{"周杰伦", "歌手"}, {"Quorvel Ensemble", "歌手"}, {"周杰伦", "作曲"}}));

    run(m_listen->updateRelatedValue(1, QStringLiteral("Quorvel Ensemble"), QStringLiteral("Quorvel Band")));
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related_value")).back().formItems(),
              (QMap<QString, QString>{{"channel_id", "1"}, {"related_id", "1"}, {"value", "Quorvel Ensemble"}, {"op", "update"},
                                      {"new_value", "Quorvel Band"}}));
    // The rename reaches every place the test can look: the entry that names the person is read
    // again and shows the new name.
    EXPECT_EQ(run(m_listen->fetchDetail(102)).relatedPeople.at(0).value, QStringLiteral("Quorvel Band"));
    run(m_listen->deleteRelatedValue(2, QStringLiteral("周杰伦")));
    // The ordinary forms percent-encode Chinese text byte by byte in UTF-8, whereas the edit form
    // sends it as it is.
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related_value")), "channel_id=1&op=delete&related_id=2&value=%E5%91%A8%E6%9D%B0%E4%BC%A6");
    EXPECT_TRUE(run(m_listen->fetchRelatedPeople(2)).isEmpty());

    const qint64 lyricist = run(m_listen->saveRelatedCategory(QStringLiteral("作词"), std::nullopt));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related")), "channel_id=1&related_name=%E4%BD%9C%E8%AF%8D");
    // With an id the same call renames the category and returns that id.
    EXPECT_EQ(run(m_listen->saveRelatedCategory(QStringLiteral("词作者"), lyricist)), lyricist);
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related")).back().formItems().value("related_id"), QString::number(lyricist));
    run(m_listen->deleteRelatedCategory(2));
    EXPECT_EQ(lastBody(QStringLiteral("/multimedia/related")), "channel_id=1&is_delete=1&related_id=2");
    EXPECT_EQ(run(m_listen->fetchRelatedCategories()), (QList<czk::ListenRelatedCategory>{{1, "歌手"}, {lyricist, "词作者"}}));

    // One category's failure costs only its people; a failed category list sends nothing more.
    scriptData(QStringLiteral("/multimedia/related"), R"([{"id":1,"related_name":"A"},{"id":2,"related_name":"B"}])");
    scriptData(QStringLiteral("/multimedia/related"), R"(["x","","x"])");
    script(QStringLiteral("/multimedia/related"), R"({"state":false,"errno":50001,"error":"busy"})");
    // The empty name is dropped but the repeated one is kept, and category B adds nothing without
    // failing the call.
    EXPECT_EQ(run(m_listen->fetchAllRelatedPeople()), (Pairs{{"x", "A"}, {"x", "A"}}));
    // Counting before and after shows that a failed list is followed by no request for people.
    const auto before = requests(QStringLiteral("/multimedia/related")).size();
    script(QStringLiteral("/multimedia/related"), R"({"state":false,"errno":990009})");
    EXPECT_EQ(apiFailure(m_listen->fetchAllRelatedPeople()), APIError::notLoggedIn());
    EXPECT_EQ(requests(QStringLiteral("/multimedia/related")).size(), before + 1);
}

// The audio search and the video search treat the same data differently: audio drops entries of
// another channel and corrects the total, video keeps both as they came.
TEST_F(MediaLibraryServiceTest, ListingCountsPerLibrary)
{
    const QByteArray four = R"([{"id":1,"title":"a"},{"id":2,"channel_id":5,"title":"b"},{"id":3,"channel_id":"1","title":"c"},{"id":4,"title":"d"}])";
    const QByteArray five = R"([{"id":1},{"id":2},{"id":3},{"id":4},{"id":5}])";
    struct Case {
        QByteArray data;
        qsizetype listenItems;
        qint64 listenTotal;
        qsizetype watchItems;
        qint64 watchTotal;
    };
    // In the first case one of four entries has channel 5: audio keeps 3 and lowers the total from
    // 10 to 9. An entry without a channel counts as the library's own. With a count of 2 but five
    // entries, audio raises the total to 5 while video reports 2. Without a count, the entries
    // themselves are counted.
    const Case cases[] = {
        {R"({"count":10,"list":)" + four + "}", 3, 9, 4, 10},
        {R"({"list":)" + four + "}", 3, 3, 4, 4},
        {R"({"count":"2","list":)" + five + "}", 5, 5, 5, 2},
        {R"({"count":57,"list":[{"id":1},{"id":2}]})", 2, 57, 2, 57},
        {R"({"count":4})", 0, 4, 0, 4},
        {"{}", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        scriptData(QStringLiteral("/multimedia/listen"), c.data);
        const czk::ListenPage audio = run(m_listen->search({}, {}, {}, {}, {}, {}, {}, 0, false, 60, 60));
        EXPECT_EQ(audio.items.size(), c.listenItems) << c.data.toStdString();
        EXPECT_EQ(audio.totalCount, c.listenTotal) << c.data.toStdString();
        // The offset is the one asked for, not one corrected for dropped entries, so paging steps
        // stay aligned with the server's list.
        EXPECT_EQ(audio.offset, 60);
        scriptData(QStringLiteral("/multimedia/watch"), c.data);
        const czk::WatchPage video = run(m_watch->search({}, {}, {}, {}, {}, {}, {}, 0, false, 0, 60));
        EXPECT_EQ(video.items.size(), c.watchItems) << c.data.toStdString();
        EXPECT_EQ(video.totalCount, c.watchTotal) << c.data.toStdString();
    }
    // Other audio listings keep every channel but still never report fewer than they return.
    scriptData(QStringLiteral("/multimedia/listen"), R"({"count":1,"list":)" + four + "}");
    // No filtering by channel here: all four entries stay, and the count of 1 is raised to 4.
    const czk::ListenPage added = run(m_listen->fetchAdded(0, 20, true));
    EXPECT_EQ(added.items.size(), 4);
    EXPECT_EQ(added.totalCount, 4);
}

// Entries are read leniently: a member of the wrong type costs that member, not the entry. The
// strict part is the shape of the page, tested at the end.
TEST_F(MediaLibraryServiceTest, EntriesReadFieldByField)
{
    scriptData(QStringLiteral("/multimedia/listen"), R"({"list":[
        {"id":"9","title":42,"file_size":"12345678901234567","is_mark":"1","duration":"245","play_long":7,
         "cover":"","cover_url":"","file_id":"","pick_code":null,"sha1":"","created_time":"1700000000","listened_time":null},
        {"id":10,"multimedia_id":"11","file_size":1.9e9,"is_mark":null,"cover":"c","cover_url":"http://[bad",
         "file_id":9007199254741101,"pick_code":"pc1","file_name":"","files_count":"3"},
        {"id":12,"file_size":"abc","is_mark":"0","cover_url":"https://thumb.zarnimg.example/cover/x.jpg","title":"t","sha1":5}]})");
    const czk::ListenPage page = run(m_listen->fetchAdded(0, 20, false));
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(page.items.size(), 3);
    const czk::ListenItem &first = page.items[0];
    EXPECT_EQ(first.title, QString()) << "a numeric title reads as empty, the entry stays";
    // There is no multimedia_id in this entry, so its own id takes the place.
    EXPECT_EQ(first.multimediaId, 9);
    // The text is read as a 64-bit integer; passing through a double would alter a number this
    // large.
    EXPECT_EQ(first.fileSize, 12345678901234567LL);
    EXPECT_TRUE(first.isMark);
    EXPECT_EQ(first.duration, 245) << "listings take duration, not play_long";
    // Empty texts count as absent for the cover, its address, the file id and the pick code, so
    // callers need to test just the optional. The digest below is the exception.
    EXPECT_EQ(first.cover, std::nullopt);
    EXPECT_EQ(first.coverURL, std::nullopt);
    EXPECT_EQ(first.fileId, std::nullopt);
    EXPECT_EQ(first.pickCode, std::nullopt);
    EXPECT_EQ(first.sha1, QString()) << "an empty digest stays";
    EXPECT_EQ(first.createdTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // A key that is present but null gives the start of the epoch, while the missing key of the
    // third entry gives no time at all. Callers have to reckon with both.
    EXPECT_EQ(first.listenedTime, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)) << "a present null reads as 0";
    const czk::ListenItem &second = page.items[1];
    EXPECT_EQ(second.multimediaId, 11);
    // A whole number written as 1.9e9 is accepted.
    EXPECT_EQ(second.fileSize, 1900000000);
    EXPECT_FALSE(second.isMark);
    EXPECT_EQ(second.cover, QStringLiteral("c"));
    EXPECT_EQ(second.coverURL, std::nullopt) << "an address that does not parse";
    // A numeric id is turned into text digit by digit, without the loss a double would bring for
    // this odd number above 2^53.
    EXPECT_EQ(second.fileId, QStringLiteral("9007199254741101"));
    EXPECT_EQ(second.fileName, std::nullopt);
    EXPECT_EQ(second.filesCount, 3);
    EXPECT_EQ(second.duration, std::nullopt);
    const czk::ListenItem &third = page.items[2];
    // Text that is no number reads as 0 here, not as an absent size.
    EXPECT_EQ(third.fileSize, 0);
    EXPECT_FALSE(third.isMark);
    // A number in place of the digest is treated as absent, whereas an empty digest was kept.
    EXPECT_EQ(third.sha1, std::nullopt);
    EXPECT_EQ(third.coverURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/x.jpg")));
    EXPECT_EQ(third.listenedTime, std::nullopt);

    // A strict record fails the whole page, never giving part of it.
    for (const QByteArray &data : {QByteArray(R"({"list":[{"id":1},7]})"), QByteArray(R"({"list":{"id":1}})"),
                                  QByteArray(R"({"count":1,"list":"x"})"), QByteArray("[1]")}) {
        // Four shapes that must fail: an entry that is no object, a list that is an object or a
        // text, and data that is an array.
        scriptData(QStringLiteral("/multimedia/listen"), data);
        EXPECT_EQ(apiFailure(m_listen->fetchAdded(0, 20, false)).kind(), APIError::Case::decoding) << data.toStdString();
    }
    script(QStringLiteral("/multimedia/listen"), "[]");
    EXPECT_EQ(apiFailure(m_listen->fetchAdded(0, 20, false)).kind(), APIError::Case::decoding) << "not an object";
}

TEST_F(MediaLibraryServiceTest, RecentPlayLengthsAreLookedUpOncePerFile)
{
    // The recent shelf goes by play_long alone: entry 1 has a duration of 99 and is looked up all
    // the same. Missing, 0 and "-1" all count as unknown. Entries 1 and 2 share file f1 and need
    // one request, entry 3 has its length, and entry 4 has no file to ask about.
    scriptData(QStringLiteral("/multimedia/recent_listen"), R"({"count":"40","list":[
        {"id":1,"file_id":"f1","play_long":0,"duration":99},
        {"id":2,"file_id":"f1"},
        {"id":3,"file_id":"f2","play_long":245},
        {"id":4,"file_id":"","play_long":0},
        {"id":5,"file_id":"f3","play_long":"-1"},
        {"id":6,"file_id":"f4"},
        {"id":7,"file_id":"f5"}]})");
    // Four answers for four look-ups: a length, a length of 0, a refusal and a body that is not
    // JSON. The last three must leave their entries without a length and not fail the page.
    script(QStringLiteral("/category/get"), R"({"state":true,"play_long":"180"})");
    script(QStringLiteral("/category/get"), R"({"state":true,"play_long":0})");
    script(QStringLiteral("/category/get"), R"({"state":false,"errno":70005,"error":"gone"})");
    scriptBody(QStringLiteral("/category/get"), "<html>");
    const czk::ListenPage page = run(m_listen->fetchRecent(20, 20));
    const auto lookups = requests(QStringLiteral("/category/get"));
    ASSERT_EQ(lookups.size(), 4u);
    QMap<QString, qsizetype> asked;
    // The map creates a missing counter as 0, so a file asked for twice would show a 2.
    for (const auto &lookup : lookups)
        ++asked[lookup.queryItems().value("fid")];
    EXPECT_EQ(asked, (QMap<QString, qsizetype>{{"f1", 1}, {"f3", 1}, {"f4", 1}, {"f5", 1}}));
    // The answers went out in the order of arrival; find which file got the one length.
    const QString measured = lookups[0].queryItems().value("fid");
    QMap<QString, std::optional<qint64>> durations;
    for (const auto &item : page.items)
        durations.insert(QString::number(item.id), item.duration);
    // The total given as text is read as 40 and is not replaced by the seven entries present.
    EXPECT_EQ(page.totalCount, 40);
    EXPECT_EQ(page.offset, 20);
    EXPECT_EQ(durations.value("3"), 245);
    EXPECT_EQ(durations.value("4"), std::nullopt);
    // If f1 was first, entries 1 and 2 both get 180; the entries of the other files stay without a
    // length.
    for (const auto &[id, file] : {std::pair{"1", "f1"}, std::pair{"2", "f1"}, std::pair{"5", "f3"}, std::pair{"6", "f4"}, std::pair{"7", "f5"}})
        EXPECT_EQ(durations.value(id), file == measured ? std::optional<qint64>(180) : std::nullopt) << id;
}

TEST_F(MediaLibraryServiceTest, RecentLookUpsRunSixAtATime)
{
    QByteArray list = "[";
    // Builds nine entries with nine different files, so that no look-up is saved by sharing. The
    // closing bracket is added where the list is used.
    for (int i = 1; i <= 9; ++i)
        list += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"file_id":"g)" + QByteArray::number(i) + R"("})";
    scriptData(QStringLiteral("/multimedia/recent_listen"), R"({"list":)" + list + "]}");
    quorvel::test::ScriptedAnswer slow;
    slow.method = "*";
    slow.path = QStringLiteral("/category/get");
    slow.json = R"({"state":true,"play_long":60})";
    // The delay keeps each look-up open long enough for the overlaps to be measured.
    slow.delay = std::chrono::milliseconds(300);
    slow.times = 9;
    service().script(slow);
    const czk::ListenPage page = run(m_listen->fetchRecent(0, 20));
    for (const auto &item : page.items)
        EXPECT_EQ(item.duration, 60);
    const auto lookups = requests(QStringLiteral("/category/get"));
    ASSERT_EQ(lookups.size(), 9u);
    int most = 0;
    for (const auto &a : lookups) {
        // Counts the look-ups that had begun by the time this one began and were not yet complete,
        // itself included. The greatest overlap is reached at the start of some look-up, so
        // checking the starts is enough.
        const int overlapping = std::count_if(lookups.begin(), lookups.end(), [&](const auto &b) {
            return b.time <= a.time && b.completedTime > a.time;
        });
        most = std::max(most, overlapping);
    }
    // Equality checks both sides: no more than six run at once, and six really do, so the work is
    // not done one by one.
    EXPECT_EQ(most, 6);

    // Cancelling the page cancels its look-ups.
    scriptData(QStringLiteral("/multimedia/recent_listen"), R"({"list":)" + list + "]}");
    // Long enough that none of the first six can finish before the cancellation at 400 ms, so no
    // place becomes free for the other three.
    slow.delay = std::chrono::milliseconds(3000);
    service().script(slow);
    platform::CancelToken token;
    // The lambda holds a copy of the token, so the test relies on copies sharing one state. The
    // timer fires while run() is waiting for the page.
    QTimer::singleShot(400, [token] { token.cancel(); });
    const auto before = requests(QStringLiteral("/category/get")).size();
    EXPECT_THROW(run(m_listen->fetchRecent(0, 20, token)), std::exception);
    const auto after = requests(QStringLiteral("/category/get"));
    // Six of the nine were sent; a further one would mean that new look-ups started after the
    // cancellation.
    EXPECT_EQ(after.size() - before, 6u);
    // None of them was completed on the server's side: cancelling reached the open requests and
    // did not merely stop the waiting.
    for (auto it = after.begin() + before; it != after.end(); ++it)
        EXPECT_FALSE(it->completed);
}

TEST_F(MediaLibraryServiceTest, DetailsReadFieldByField)
{
    // The first detail mixes texts for numbers, nulls, empty members and missing ones; the second
    // puts wrong types into the nested lists.
    scriptData(QStringLiteral("/multimedia/listen"), R"({"id":"5","parent_id":null,"title":"T","cover":"","cover_url":"https://thumb.zarnimg.example/cover/d.jpg",
        "description":"","release_date":"2020","last_file_id":77,
        "type_data":[{"type_id":"2","type_name":"流行"},{"type_id":3}],
        "related_data":[{"id":1,"related_id":"4","value":"x","related_name":"歌手"}],
        "rating_data":[{"platform_id":1,"rating":"8.5","platform_name":"豆瓣"}],
        "extra_info":{"version":"v","scene":" "},
        "children_data":[{"id":1},{"id":2},{"id":3}],"enable_cover":"2"})");
    const czk::ListenDetail detail = run(m_listen->fetchDetail(5));
    EXPECT_EQ(detail.id, 5);
    EXPECT_EQ(detail.parentId, 0);
    // An empty cover is absent, but the empty description below stays an empty text.
    EXPECT_EQ(detail.cover, std::nullopt);
    EXPECT_EQ(detail.coverURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/d.jpg")));
    EXPECT_EQ(detail.description, QString()) << "an empty text stays";
    EXPECT_EQ(detail.country, std::nullopt);
    // The detail takes a numeric last file id and keeps it as text.
    EXPECT_EQ(detail.lastFileId, QStringLiteral("77"));
    // A type without a name stays in the list with an empty one.
    EXPECT_EQ(detail.types, (QList<czk::ListenType>{{2, "流行", 0}, {3, "", 0}}));
    EXPECT_EQ(detail.relatedPeople, (QList<czk::ListenRelatedPerson>{{1, 4, "x", "歌手"}}));
    EXPECT_TRUE(detail.ratings.isEmpty()) << "a text score drops the ratings, nothing else";
    // Members missing from the answer are absent, not empty. The scene of one blank is kept and is
    // enough to make the information count as not empty.
    EXPECT_EQ(detail.extra, (ListenExtraInfo{"v", std::nullopt, std::nullopt, " "}));
    EXPECT_FALSE(detail.extra.isEmpty());
    // The count is taken from the number of child objects; the detail has no member for it.
    EXPECT_EQ(detail.childrenCount, 3);
    EXPECT_EQ(detail.enableCover, 2);

    scriptData(QStringLiteral("/multimedia/listen"), R"({"id":6,"children_data":[1,2,3],"extra_info":{"version":1},
        "type_data":[{"type_id":1,"type_name":2}],"rating_data":[{"platform_id":6,"rating":7}],"title":5})");
    const czk::ListenDetail odd = run(m_listen->fetchDetail(6));
    // Three children that are no objects count as 0 and not as 3.
    EXPECT_EQ(odd.childrenCount, 0);
    EXPECT_TRUE(odd.extra.isEmpty());
    // One type with a numeric name drops the whole list of types, while the ratings beside it are
    // still read.
    EXPECT_TRUE(odd.types.isEmpty());
    // The score given as a number is accepted, and the missing platform name becomes empty.
    EXPECT_EQ(odd.ratings, (QList<czk::ListenRating>{{6, 7.0, ""}}));
    EXPECT_EQ(odd.title, QString());

    script(QStringLiteral("/multimedia/listen"), R"({"state":true})");
    // Missing data and data of null end in the same decoding error, for both libraries, so an
    // absent entry is not shown as an empty one.
    EXPECT_EQ(apiFailure(m_listen->fetchDetail(5)), APIError::decoding(QStringLiteral("响应缺少 data 字段")));
    script(QStringLiteral("/multimedia/watch"), R"({"state":true,"data":null})");
    EXPECT_EQ(apiFailure(m_watch->fetchDetail(5)), APIError::decoding(QStringLiteral("响应缺少 data 字段")));
}

TEST_F(MediaLibraryServiceTest, FilePagesAndCatalogueAnswers)
{
    // The short keys are read into named members: "iv" into isVideo, "vdi" into videoDefinition
    // and "u" into coverURL. Numbers may come as texts here too.
    scriptData(QStringLiteral("/multimedia/relate_file"), R"({"list":[
        {"file_id":123,"file_name":"a.mkv","pick_code":"p","file_size":"12345678901234567","iv":1,"vdi":"4","is_mark":"1",
         "user_ptime":"1680000000","u":"https://thumb.zarnimg.example/cover/a.jpg","sort":"2","play_long":"7325"},
        {"file_size":"abc","u":""},
        {"file_name":5,"iv":0}]})");
    const czk::ListenFilePage page = run(m_listen->fetchFiles(1, ListenFileSort::uploadTime, false, 0, 100));
    ASSERT_EQ(page.files.size(), 3);
    // Without a count in the answer the total is the number of files received.
    EXPECT_EQ(page.totalCount, 3);
    EXPECT_EQ(page.lastFileId, std::nullopt);
    EXPECT_EQ(page.files[0].fileId, QStringLiteral("123"));
    EXPECT_EQ(page.files[0].fileSize, 12345678901234567LL);
    EXPECT_TRUE(page.files[0].isVideo);
    EXPECT_TRUE(page.files[0].isMark);
    EXPECT_EQ(page.files[0].videoDefinition, 4);
    // 7325 = 2 × 3600 + 2 × 60 + 5.
    EXPECT_EQ(page.files[0].durationText(), QStringLiteral("2:02:05"));
    EXPECT_EQ(page.files[0].asFileItem().thumbURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/a.jpg")));
    // An unreadable size and a missing one both give 0, so one bad file does not fail the page.
    EXPECT_EQ(page.files[1].fileSize, 0);
    EXPECT_EQ(page.files[1].coverURL, std::nullopt);
    EXPECT_EQ(page.files[2].fileSize, 0) << "a missing size is 0 for a file";
    EXPECT_EQ(page.files[2].fileName, QString());
    EXPECT_FALSE(page.files[2].isVideo);
    // Well-formed except for its types: the last file id is a number. The page is refused,
    // although the detail reads such an id as text.
    scriptData(QStringLiteral("/multimedia/relate_file"), R"({"list":[],"count":9,"last_file_id":77})");
    EXPECT_EQ(apiFailure(m_listen->fetchFiles(1, ListenFileSort::custom, true, 0, 100)).kind(), APIError::Case::decoding);
    // A success without data is an empty page, in contrast to the detail, where it is an error.
    script(QStringLiteral("/multimedia/relate_file"), R"({"state":true})");
    const czk::ListenFilePage none = run(m_listen->fetchFiles(1, ListenFileSort::custom, true, 0, 100));
    EXPECT_TRUE(none.files.isEmpty());
    EXPECT_EQ(none.totalCount, 0);

    scriptData(QStringLiteral("/multimedia/type"), R"([{"id":"3","type_name":"a","parent_id":null},{"id":4,"type_name":"b","parent_id":"3"}])");
    EXPECT_EQ(run(m_listen->fetchTypes()), (QList<czk::ListenType>{{3, "a", 0}, {4, "b", 3}}));
    // A numeric name fails the whole catalogue, while inside a detail the same mistake costs just
    // the list of types.
    scriptData(QStringLiteral("/multimedia/type"), R"([{"id":3,"type_name":1}])");
    EXPECT_EQ(apiFailure(m_listen->fetchTypes()).kind(), APIError::Case::decoding);
    script(QStringLiteral("/multimedia/type"), R"({"state":true})");
    EXPECT_TRUE(run(m_listen->fetchTypes()).isEmpty());
    // One element that is no text fails the list; the readable "a" is not returned alone.
    scriptData(QStringLiteral("/multimedia/related"), R"(["a",1])");
    EXPECT_EQ(apiFailure(m_listen->fetchRelatedPeople(1)).kind(), APIError::Case::decoding);
    script(QStringLiteral("/multimedia/related"), R"({"state":true})");
    EXPECT_TRUE(run(m_listen->fetchRelatedPeople(1)).isEmpty());
    scriptData(QStringLiteral("/multimedia/related"), R"([{"id":"1"},{"related_name":"b"}])");
    // Categories are milder than types: a missing name becomes empty and a missing id becomes 0,
    // and both entries stay.
    EXPECT_EQ(run(m_listen->fetchRelatedCategories()), (QList<czk::ListenRelatedCategory>{{1, ""}, {0, "b"}}));
    // Undecodable data fails even a refusal as a decoding error.
    script(QStringLiteral("/multimedia/type"), R"({"state":false,"errno":990009,"data":[{"type_name":1}]})");
    EXPECT_EQ(apiFailure(m_listen->fetchTypes()).kind(), APIError::Case::decoding);
}

TEST_F(MediaLibraryServiceTest, FileDurationAnswers)
{
    // A length of 0 means unknown and gives no value, 1 is the smallest real one, and "245.9" is
    // cut to 245, not rounded.
    const std::pair<const char *, std::optional<qint64>> lengths[] = {
        {R"({"state":true,"play_long":0})", std::nullopt}, {R"({"state":true,"play_long":1})", 1},
        {R"({"state":true,"play_long":"245.9"})", 245}, {R"({"state":true})", std::nullopt}};
    for (const auto &[answer, expected] : lengths) {
        script(QStringLiteral("/category/get"), answer);
        EXPECT_EQ(run(m_listen->fetchFileDuration(QStringLiteral("f"))), expected) << answer;
    }
    EXPECT_EQ(run(m_watch->fetchFileDuration(kSunny)), 269) << "the drive's own answer";
    // The code may come as errno or errNo, as a number or a text; if both are present errno wins,
    // and if neither is, the code is 0.
    const std::pair<const char *, APIError> refusals[] = {
        {R"({"state":false,"errno":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"errNo":"70005","error":"gone"})", APIError::server(70005, QStringLiteral("gone"))},
        {R"({"state":false,"errno":1,"errNo":2})", APIError::server(1, QString())},
        {R"({"state":false})", APIError::server(0, QString())}};
    for (const auto &[answer, expected] : refusals) {
        script(QStringLiteral("/category/get"), answer);
        EXPECT_EQ(apiFailure(m_listen->fetchFileDuration(QStringLiteral("f"))), expected) << answer;
    }
    // This answer must have a boolean state and, if there is an error member, a text in it.
    // Otherwise the JSON reading error itself comes out, not an APIError, so a caller that handles
    // just the latter would miss it.
    for (const char *unreadable : {R"({"play_long":5})", R"({"state":null})", R"({"state":1})", R"({"state":true,"error":5})"}) {
        script(QStringLiteral("/category/get"), unreadable);
        EXPECT_TRUE(failure<czk::JsonDecodingError>(m_listen->fetchFileDuration(QStringLiteral("f"))).has_value()) << unreadable;
    }
}

// Calls the video service throughout and then inspects the recorded requests together, so that a
// path or channel taken over from the audio service is found wherever it occurs.
TEST_F(MediaLibraryServiceTest, TheVideoLibrarysRequests)
{
    const czk::WatchPage recent = run(m_watch->fetchRecent(0, 20));
    EXPECT_EQ(titles(recent), QStringList{"旅行 Travel"});
    EXPECT_EQ(recent.items[0].watchedTime, QDateTime::fromSecsSinceEpoch(1700001000, Qt::UTC));
    EXPECT_EQ(recent.items[0].duration, 3725);
    // The results of this and many later calls are not used; they are made to put their requests
    // on record for the loop below.
    run(m_watch->fetchCollected(0, 0, 0, 20));
    run(m_watch->fetchAdded(0, 20, false));
    run(m_watch->fetchUnlistened(0, 20));
    run(m_watch->search(QStringLiteral("concert"), {}, {}, {}, {}, {}, {}, 0, false, 0, 60));
    run(m_watch->fetchChildren(203, 0, false, 0, 0));
    // The seeded library holds an entry of the current year beside its older ones.
    EXPECT_EQ(run(m_watch->fetchDates(0, 1000)),
              (QStringList{QString::number(QDate::currentDate().year()), "2023", "2021"}));
    run(m_watch->setCollected(true, 202));
    run(m_watch->generateCovers({202}, false));
    const czk::WatchDetail travel = run(m_watch->fetchDetail(201));
    EXPECT_EQ(travel.parentId, 203);
    run(m_watch->setCoverEnabled(true, travel));
    run(m_watch->fetchTypes());
    // A type is created just to be deleted, which leaves the seeded ones in place.
    const qint64 type = run(m_watch->saveType(QStringLiteral("剧情"), 11, std::nullopt, 0));
    run(m_watch->deleteType(type));
    EXPECT_EQ(run(m_watch->fetchAllRelatedPeople()),
              (QList<std::pair<QString, QString>>{{"Ada Lens", "导演"}, {"周星驰", "导演"}, {"3D Studio", "导演"},
                                                  {"周星驰", "演员"}, {"édith Roux", "演员"}}));
    const qint64 category = run(m_watch->saveRelatedCategory(QStringLiteral("主演"), std::nullopt));
    run(m_watch->deleteRelatedCategory(category));
    // The order counts: the name is changed first, and the deletion then has to use the new one.
    run(m_watch->updateRelatedValue(5, QStringLiteral("Ada Lens"), QStringLiteral("Ada")));
    run(m_watch->deleteRelatedValue(5, QStringLiteral("Ada")));
    run(m_watch->relateFiles({filetest::kTravel}, 202, false));
    run(m_watch->clearRecent());
    run(m_watch->deleteDetail(202));
    const czk::WatchFilePage files = run(m_watch->fetchFiles(201, ListenFileSort::fileSize, true, 0, 100));
    ASSERT_EQ(files.files.size(), 1);
    EXPECT_TRUE(files.files[0].isVideo);
    EXPECT_EQ(files.files[0].videoDefinition, 4);
    // The video file list sends a cover size in addition to the five items the audio one sends.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")),
              (QMap<QString, QString>{{"multimedia_id", "201"}, {"offset", "0"}, {"limit", "100"}, {"o", "file_size"}, {"asc", "1"},
                                      {"cover_size", "480"}}));
    run(m_watch->relate(203, {202}));
    run(m_watch->unrelate(203, {202}));
    run(m_watch->deleteFiles(201, {filetest::kTravel}));
    run(m_watch->updateFilesSort(203, {}, 1));
    run(m_watch->markFilesVisited(203, {}));
    run(m_watch->markFilesUnvisited(203, {}));
    run(m_watch->fetchFileDuration(filetest::kTravel));

    int withChannel = 0;
    for (const auto &r : service().requests()) {
        if (!r.path.startsWith(QStringLiteral("/multimedia/")) && r.path != QStringLiteral("/category/get"))
            continue;
        // GET requests carry their items in the query and the others in the form body; looking in
        // the wrong place would find no channel at all.
        const QMap<QString, QString> items = r.method == "GET" ? r.queryItems() : r.formItems();
        // Four kinds of request go without a channel: relations, play lengths, the detail, and the
        // file operations other than "relate". The file list is among the last, since it has no
        // "op" item.
        const bool withoutChannel = r.path == QStringLiteral("/multimedia/relation") || r.path == QStringLiteral("/category/get")
            || (r.path == QStringLiteral("/multimedia/watch") && r.method == "GET" && items.contains("multimedia_id"))
            || (r.path == QStringLiteral("/multimedia/relate_file") && items.value("op") != QStringLiteral("relate"));
        if (withoutChannel) {
            EXPECT_FALSE(items.contains("channel_id")) << r.method.toStdString() << ' ' << r.path.toStdString();
        } else {
            EXPECT_EQ(items.value("channel_id"), QStringLiteral("5")) << r.method.toStdString() << ' ' << r.path.toStdString();
            ++withChannel;
        }
        // Guards against an audio path left in the video service, such as recent_listen in place
        // of recent_watch.
        EXPECT_FALSE(r.path.contains(QStringLiteral("listen"))) << r.path.toStdString();
        if (r.path == QStringLiteral("/multimedia/relate_file") && r.method == "GET")
            EXPECT_EQ(items.value("cover_size"), QStringLiteral("480"));
    }
    // Makes sure the loop really checked something; with no matching requests it would pass
    // without a single comparison.
    EXPECT_GT(withChannel, 20);
    EXPECT_TRUE(lastBody(QStringLiteral("/multimedia/watch")).startsWith("channel_id=5&is_delete=1"));
    const auto edits = requests(QStringLiteral("/multimedia/watch"));
    // The saved detail is searched for by content, because several later requests went to the same
    // path.
    const auto edit = std::find_if(edits.begin(), edits.end(), [](const auto &r) { return r.body.contains("enable_cover"); });
    ASSERT_NE(edit, edits.end());
    // Switched on, the cover flag is 1. The four extra items are sent empty because they come from
    // a detail that was read, not from an edit left without them.
    EXPECT_EQ(QString::fromUtf8(edit->body),
              QStringLiteral("channel_id=5&title=旅行%20Travel&parent_id=203&multimedia_id=201&country=中国&release_date=2023"
                             "&duration=3725&enable_cover=1&type_id%5B%5D=12&related_id%5B%5D%5B5%5D=Ada%20Lens&rating%5B6%5D=7.5"
                             "&extra_info%5Bversion%5D=&extra_info%5Btimbre%5D=&extra_info%5Btrack%5D=&extra_info%5Bscene%5D="));

    // The audio file list asks with its five items only.
    run(m_listen->fetchFiles(101, ListenFileSort::fileSize, true, 0, 100));
    // Five items, thus without the cover size, which belongs to the video library.
    EXPECT_EQ(lastQuery(QStringLiteral("/multimedia/relate_file")).size(), 5);
}

TEST_F(MediaLibraryServiceTest, WatchTimesAndEntriesOfTheVideoLibrary)
{
    // watched_time is used whenever its key is present: the unreadable text and the null both give
    // the start of the epoch and do not fall back to listened_time. The fallback needs the key to
    // be missing, as in entry 2. Entry 1 names the audio channel and is kept all the same.
    scriptData(QStringLiteral("/multimedia/watch"), R"({"list":[
        {"id":1,"watched_time":1700000000,"listened_time":1600000000,"channel_id":1},
        {"id":2,"listened_time":"1600000000"},
        {"id":3},
        {"id":4,"watched_time":"abc","listened_time":1600000000},
        {"id":5,"watched_time":null,"listened_time":1600000000}]})");
    const czk::WatchPage page = run(m_watch->fetchAdded(0, 20, false));
    ASSERT_EQ(page.items.size(), 5);
    const std::optional<QDateTime> expected[] = {
        QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC), std::nullopt,
        QDateTime::fromSecsSinceEpoch(0, Qt::UTC), QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    for (qsizetype i = 0; i < page.items.size(); ++i) {
        EXPECT_EQ(page.items[i].watchedTime, expected[i]) << i;
        EXPECT_EQ(page.items[i].multimediaId, page.items[i].id);
    }
    // The recent video page looks lengths up as the audio one does.
    scriptData(QStringLiteral("/multimedia/recent_watch"), R"({"list":[{"id":1,"file_id":"v1","play_long":0},{"id":2,"file_id":"v1"}]})");
    // One answer is enough for two entries, because they share a file and the result goes to both.
    script(QStringLiteral("/category/get"), R"({"state":true,"play_long":95})");
    const czk::WatchPage recent = run(m_watch->fetchRecent(0, 20));
    EXPECT_EQ(requests(QStringLiteral("/category/get")).size(), 1u);
    EXPECT_EQ(recent.items[0].duration, 95);
    EXPECT_EQ(recent.items[1].duration, 95);
    EXPECT_EQ(recent.totalCount, 2);
}

// Signed out, each operation has to report the refusal itself; a call that swallowed it and
// returned an empty result would be found by its index.
TEST_F(MediaLibraryServiceTest, RefusalsFailEveryOperation)
{
    signOut();
    std::vector<std::optional<APIError>> failures;
    failures.push_back(failure<APIError>(m_listen->fetchRecent(0, 20)));
    failures.push_back(failure<APIError>(m_listen->fetchCollected(0, 0, 0, 20)));
    failures.push_back(failure<APIError>(m_listen->fetchAdded(0, 20, false)));
    failures.push_back(failure<APIError>(m_listen->fetchUnlistened(0, 20)));
    failures.push_back(failure<APIError>(m_listen->search({}, {}, {}, {}, {}, {}, {}, 0, false, 0, 60)));
    failures.push_back(failure<APIError>(m_listen->fetchChildren(105, 0, false, 0, 0)));
    failures.push_back(failure<APIError>(m_listen->fetchDates(0, 1000)));
    // The list must not be empty here: an empty relation sends nothing, so the server would have
    // nothing to refuse.
    failures.push_back(failure<APIError>(m_listen->relate(105, {104})));
    failures.push_back(failure<APIError>(m_listen->unrelate(105, {104})));
    failures.push_back(failure<APIError>(m_listen->clearRecent()));
    failures.push_back(failure<APIError>(m_listen->setCollected(true, 104)));
    failures.push_back(failure<APIError>(m_listen->fetchDetail(101)));
    failures.push_back(failure<APIError>(m_listen->fetchFiles(101, ListenFileSort::custom, true, 0, 100)));
    failures.push_back(failure<APIError>(m_listen->relateFiles({kSunny}, 101, false)));
    failures.push_back(failure<APIError>(m_listen->deleteFiles(101, {kSunny})));
    failures.push_back(failure<APIError>(m_listen->updateFilesSort(101, {kSunny}, 1)));
    failures.push_back(failure<APIError>(m_listen->markFilesVisited(101, {kSunny})));
    failures.push_back(failure<APIError>(m_listen->markFilesUnvisited(101, {kSunny})));
    failures.push_back(failure<APIError>(m_listen->deleteDetail(101)));
    failures.push_back(failure<APIError>(m_listen->generateCovers({101}, false)));
    failures.push_back(failure<APIError>(m_listen->saveDetail(titled(QStringLiteral("t")))));
    failures.push_back(failure<APIError>(m_listen->fetchTypes()));
    failures.push_back(failure<APIError>(m_listen->saveType(QStringLiteral("t"), 0, std::nullopt, 0)));
    failures.push_back(failure<APIError>(m_listen->deleteType(1)));
    failures.push_back(failure<APIError>(m_listen->fetchRelatedCategories()));
    failures.push_back(failure<APIError>(m_listen->fetchRelatedPeople(1)));
    // This call tolerates the failure of a single category, but the category list comes first and
    // its refusal has to come through.
    failures.push_back(failure<APIError>(m_listen->fetchAllRelatedPeople()));
    failures.push_back(failure<APIError>(m_listen->saveRelatedCategory(QStringLiteral("t"), std::nullopt)));
    failures.push_back(failure<APIError>(m_listen->deleteRelatedCategory(1)));
    failures.push_back(failure<APIError>(m_listen->updateRelatedValue(1, QStringLiteral("a"), QStringLiteral("b"))));
    failures.push_back(failure<APIError>(m_listen->deleteRelatedValue(1, QStringLiteral("a"))));
    failures.push_back(failure<APIError>(m_listen->fetchFileDuration(kSunny)));
    failures.push_back(failure<APIError>(m_watch->fetchRecent(0, 20)));
    failures.push_back(failure<APIError>(m_watch->fetchDetail(201)));
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i], APIError::notLoggedIn()) << i;
    // Needed before the scripted refusals, which are about the reading of codes and texts and not
    // about the session.
    signIn();

    // Code and text may also arrive as "code" and "message". The data is readable here, and the
    // refusal still takes precedence over it.
    script(QStringLiteral("/multimedia/listen"), R"({"state":false,"code":"40001","message":"稍后再试","data":{"list":[]}})");
    EXPECT_EQ(apiFailure(m_listen->fetchAdded(0, 20, false)), APIError::server(40001, QStringLiteral("稍后再试")));
    script(QStringLiteral("/multimedia/relate_file"), R"({"state":false,"errno":50001,"error":"忙"})");
    EXPECT_EQ(apiFailure(m_listen->relateFiles({}, 1, true)), APIError::server(50001, QStringLiteral("忙")));
    // Neither the id of the edit nor the number in the data may be returned as if the save had
    // worked.
    script(QStringLiteral("/multimedia/listen"), R"({"state":false,"errno":50002,"data":7})");
    EXPECT_EQ(apiFailure(m_listen->saveDetail(titled(QStringLiteral("t"), 42))), APIError::server(50002, QString()));
    // postForm hands the envelope back unchecked.
    script(QStringLiteral("/x"), R"({"state":false,"errno":50003,"data":"8"})");
    // The caller has to look at the state itself, since a refusal raises no error here. The items
    // are given as a list of pairs, so the repeated name is sent twice and in the given order.
    const auto envelope = run(m_listen->postForm(QStringLiteral("https://webapi.zarn.example/x"), {{"a b", "中"}, {"a b", "&"}}));
    EXPECT_FALSE(envelope.state);
    EXPECT_EQ(envelope.code, 50003);
    // The data given as the text "8" is still read as a number.
    EXPECT_EQ(envelope.data->value, 8);
    EXPECT_EQ(QString::fromUtf8(lastBody(QStringLiteral("/x"))), QStringLiteral("a%20b=中&a%20b=%26"));
}
