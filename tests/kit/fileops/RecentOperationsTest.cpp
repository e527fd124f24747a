// The recent-operations log: the lenient reading of its records, and the six calls over HTTP
// against the stand-in's life host.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/fileops/RecentOperationWire.h"
#include "CoreZarnKit/fileops/RecentOperationsService.h"
#include "CoreZarnKit/support/StrictJson.h"

using czk::APIError;
using czk::RecentOperationsService;
namespace recentops = czk::recentops;
using namespace filetest;

namespace {

// Runs just the first of two stages: raw decoding, which checks the kinds of the members. Text
// that is not JSON throws from the parser before decode is reached.
recentops::RawItem rawItem(const char *json)
{
    return recentops::RawItem::decode(nlohmann::json::parse(json));
}

// Runs both stages, raw decoding and then the mapping with its fallbacks. It takes one argument;
// the two-argument item() in the service fixture below is another function that looks up a key.
czk::RecentOperationItem item(const char *json)
{
    return recentops::toItem(rawItem(json));
}

// Decodes the object that an answer carries under "data", not the whole answer. An answer without
// data is the std::nullopt case of toPage, tested separately.
czk::RecentOperationsPage page(const char *json)
{
    return recentops::toPage(recentops::RawData::decode(nlohmann::json::parse(json)));
}

// Expected times are built in UTC from epoch seconds, so the time zone of the machine running the
// tests plays no part.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

TEST(RecentOperationRecords, FilesOfTheLog)
{
    // Numbers and numeric text are mixed on purpose: id 987 becomes the text "987", while
    // file_size "2048" becomes the number 2048. The object under file_type and the unknown member
    // must be passed over without failing the record.
    const auto video = item(R"({"id": 987, "file_id": 12, "parent_id": "0", "file_name": "a.tar.gz",
        "file_category": "1", "file_size": "2048", "sha1": "AB", "pick_code": "pc1", "update_time": 0,
        "create_time": 1700000000, "iv": 1, "vdi": 4, "is_mark": "1", "parent_name": "",
        "thumb_l": "", "d_img": "https://img.zarn.example/d.jpg", "play_long": 95, "current_time": "30",
        "old_file_name": "", "file_type": {"not": "used"}, "source": "web", "unknown": [1]})");
    const czk::FileItem &file = video.file;
    EXPECT_EQ(file.id, "12");
    EXPECT_EQ(file.parentId, "0");
    EXPECT_FALSE(file.isFolder) << "a category other than 0";
    EXPECT_EQ(file.size, 2048);
    EXPECT_EQ(file.updateTime, std::nullopt) << "update_time 0";
    EXPECT_EQ(file.createTime, at(1700000000));
    // With update_time 0 read as no time, the modified time falls back to create_time.
    EXPECT_EQ(file.modifiedTime, at(1700000000));
    // Without an ico the extension comes from the name, after the last dot: "a.tar.gz" gives "gz",
    // not "tar.gz".
    EXPECT_EQ(file.ext, "gz");
    EXPECT_EQ(file.sha1, "AB");
    EXPECT_TRUE(file.isStarred);
    EXPECT_EQ(file.thumbURL, QUrl("https://img.zarn.example/d.jpg")) << "an empty thumb_l falls back to d_img";
    EXPECT_EQ(file.playDuration, 95);
    EXPECT_EQ(file.watchedSeconds, 30);
    // vdi counts here because iv is 1; the VideoFlags test covers the other combinations.
    EXPECT_EQ(file.videoDefinition, 4);
    EXPECT_EQ(file.historyId, "987");
    EXPECT_EQ(file.parentName, std::nullopt);
    EXPECT_EQ(video.oldFileName, std::nullopt);
    EXPECT_EQ(video.id(), "987") << "the log entry's id is the item's identity";

    // is_mark is 2 here and must not star the entry, so the flag is not simply "anything but 0".
    // The "1" of the video above does star it.
    const auto folder = item(R"({"file_id": "12", "file_category": "0", "ico": "zip", "file_name": "x.zip",
        "thumb_l": "https://img.zarn.example/f.jpg", "is_mark": 2, "old_file_name": "old"})");
    EXPECT_TRUE(folder.file.isFolder);
    EXPECT_EQ(folder.file.ext, "") << "a folder has no extension, whatever ico says";
    EXPECT_EQ(folder.file.thumbURL, QUrl("https://img.zarn.example/f.jpg"));
    EXPECT_FALSE(folder.file.isStarred);
    EXPECT_EQ(folder.oldFileName, "old");
    EXPECT_EQ(folder.id(), "12") << "without a log id the file id";
    // historyId() does not share the fallback of id(): it stays empty when the log gave no id, so
    // the two can be told apart.
    EXPECT_EQ(folder.historyId(), "");

    EXPECT_FALSE(item(R"({"file_name": "README"})").file.isFolder) << "no category is a file";
    EXPECT_EQ(item(R"({"file_name": "README"})").file.ext, "");
    // An ico wins over the suffix of the name and keeps its case: "a.b" with "MP4" gives "MP4",
    // not "b".
    EXPECT_EQ(item(R"({"file_name": "a.b", "ico": "MP4"})").file.ext, "MP4");
    // An empty id counts as missing, so the numeric file_id 12 is used, as text.
    EXPECT_EQ(item(R"({"id": "", "file_id": 12})").id(), "12");
}

TEST(RecentOperationRecords, VideoFlags)
{
    // isv is consulted only when iv is absent or null. Here iv is 0, so isv 1 cannot rescue the
    // definition and vdi 4 is dropped.
    EXPECT_EQ(item(R"({"iv": 0, "isv": 1, "vdi": 4})").file.videoDefinition, std::nullopt) << "a present iv decides";
    EXPECT_EQ(item(R"({"isv": 1, "vdi": 4})").file.videoDefinition, 4);
    EXPECT_EQ(item(R"({"iv": 1})").file.videoDefinition, std::nullopt);
    EXPECT_EQ(item(R"({"iv": null, "isv": "1", "vdi": "5"})").file.videoDefinition, 5) << "null is absent";
}

TEST(RecentOperationRecords, PagesGroupsAndTabs)
{
    // The first group lacks a total and the second lacks items, so each takes a different path. A
    // given total is kept as it is: "12" stays 12 although that group holds no files.
    const auto assembled = page(R"({"last_data": "", "list": [
        {"update_time": 1700000000, "behavior_type": "browse_image", "date": "2023-11-14", "relation_id": "r",
         "items": [{"file_id": 1}, {"file_id": 2}, {"file_id": 3}]},
        {"total": "12", "source": null}],
        "operation_type": [{"type": 1}, {"type": "3", "name": ""}, {"name": "no type"}, {"type": 2, "name": "浏览"}]})");
    EXPECT_EQ(assembled.count, 2) << "no count: the groups of the page";
    EXPECT_EQ(assembled.lastData, "") << "an empty cursor stays empty";
    ASSERT_EQ(assembled.groups.size(), 2);
    const auto &images = assembled.groups[0];
    EXPECT_EQ(images.total, 3) << "no total: the files of the group";
    EXPECT_EQ(images.updateTime, at(1700000000));
    EXPECT_TRUE(images.isImageOperation());
    EXPECT_TRUE(images.hasMultipleItems());
    EXPECT_EQ(images.relationId, "r");
    EXPECT_EQ(assembled.groups[1].total, 12);
    EXPECT_EQ(assembled.groups[1].source, "");
    EXPECT_TRUE(assembled.groups[1].items.isEmpty());
    // A tab needs both a type and a name, but the name may be empty. Of the four, {"type": 1} and
    // {"name": "no type"} are dropped, and the other two keep their order.
    EXPECT_EQ(assembled.tabs, (QList<czk::RecentOperationTab>{{3, ""}, {2, "浏览"}}));

    EXPECT_EQ(page(R"({"count": true})").count, 0) << "a lenient integer reads a bool as 0";
    EXPECT_EQ(recentops::toPage(std::nullopt), czk::RecentOperationsPage{});
}

TEST(RecentOperationRecords, ATextMemberOfAnotherKindFailsTheAnswer)
{
    // Leniency covers numbers, not text or structure. The cases are a number as source, a number
    // as file_name, an object as list, a number as a group, a bool as cursor, and an array in
    // place of the data object.
    for (const char *json : {R"({"list": [{"source": 5}]})", R"({"list": [{"items": [{"file_name": 1}]}]})",
                             R"({"list": {}})", R"({"list": [3]})", R"({"last_data": false})", R"([])"}) {
        EXPECT_THROW(recentops::RawData::decode(nlohmann::json::parse(json)), czk::JsonDecodingError) << json;
    }
    // The counterpart: null for a text member and numeric text for a number are both accepted.
    EXPECT_NO_THROW(page(R"({"list": [{"total": "12", "behavior_type": null}]})"));
}

// Fixture for the calls over HTTP. It adds the service under test, scripted answers and lookups in
// the latest request to the client and host of the base class.
class RecentOperationsServiceTest : public FileServiceTest {
protected:
    // The service is built on first use, and again after a test has reset m_recent, so a test can
    // drop it and go on calling recent().
    RecentOperationsService &recent()
    {
        if (!m_recent)
            m_recent = std::make_unique<RecentOperationsService>(*m_client);
        return *m_recent;
    }
    // Scripted answers match the whole path, which names the client.
    void scriptLife(const QString &call, const QByteArray &json)
    {
        script(QUrl(m_client->clientInfo().lifeURL(call, m_client->hosts())).path(), json);
    }
    // Looks at the latest matching request. std::nullopt means that the key was not sent or that
    // no request was seen; a key sent with an empty value gives "". Tests rely on that difference.
    std::optional<QString> lastQuery(const QString &pathEnd, const QString &key)
    {
        const auto seen = service().requestsTo(pathEnd);
        return seen.empty() ? std::nullopt : item(queryOf(seen.back()), key);
    }
    // The same lookup for the form body of a posted request.
    std::optional<QString> lastForm(const QString &pathEnd, const QString &key)
    {
        const auto seen = service().requestsTo(pathEnd);
        return seen.empty() ? std::nullopt : item(formOf(seen.back()), key);
    }

    // Held by pointer so that a test can destroy the service while m_client, which it was built
    // on, lives on.
    std::unique_ptr<RecentOperationsService> m_recent;
};

TEST_F(RecentOperationsServiceTest, PagesThroughTheLogWithItsCursor)
{
    const auto first = run(recent().fetchOperations(1699000000, 1701000000, 0, 3, std::nullopt, 0));
    const auto sent = service().requestsTo("/life/recent_operations").back();
    EXPECT_EQ(sent.host, "life.zarn.example");
    EXPECT_TRUE(sent.path.startsWith("/api/1.0/os_mac/")) << sent.path.toStdString();
    // The whole query is compared, so an additional key would fail the test too; that is how the
    // absence of last_data is checked.
    EXPECT_EQ(sent.queryItems(), (QMap<QString, QString>{{"start_time", "1699000000"},
                                                         {"end_time", "1701000000"},
                                                         {"start", "0"},
                                                         {"limit", "3"},
                                                         {"operation_type", "0"}}))
        << "no cursor key for the first page";
    // The count covers the whole log, not this page: 4 groups exist and the limit of 3 leaves one
    // for the next page.
    EXPECT_EQ(first.count, 4);
    ASSERT_EQ(first.groups.size(), 3);
    EXPECT_EQ(first.groups[1].total, 7);
    EXPECT_EQ(first.groups[1].items.size(), 3);
    EXPECT_EQ(first.groups[2].items[0].oldFileName, "旧名字.txt");
    EXPECT_EQ(first.tabs.size(), 3);
    ASSERT_EQ(first.lastData, "p3");

    // Going on takes both the start, moved on by the 3 groups already read, and the cursor from
    // the previous page.
    const auto second = run(recent().fetchOperations(1699000000, 1701000000, 3, 3, first.lastData, 0));
    EXPECT_EQ(lastQuery("/life/recent_operations", "last_data"), "p3");
    ASSERT_EQ(second.groups.size(), 1);
    EXPECT_EQ(second.groups[0].items[0].file.videoDefinition, 4);
    EXPECT_EQ(second.lastData, "");

    // The optional holds a value here, but an empty one; it has to be treated like std::nullopt.
    run(recent().fetchOperations(0, 0, 0, 3, QString(), 2));
    EXPECT_EQ(lastQuery("/life/recent_operations", "last_data"), std::nullopt) << "an empty cursor is left out";
    EXPECT_EQ(lastQuery("/life/recent_operations", "operation_type"), "2");
}

// A screen owns its service and may close while a request is out: the answer is still read,
// through the client only (the sanitizer build sees any use of the gone service).
TEST_F(RecentOperationsServiceTest, AnAnswerArrivingAfterItsServiceIsGoneIsRead)
{
    const auto path = [&](const char *call) {
        return QUrl(m_client->clientInfo().lifeURL(QString::fromLatin1(call), m_client->hosts())).path();
    };
    // The delay keeps the answer from arriving before the service is destroyed. Like a scripted
    // answer, it is set for the full path including the client part.
    service().holdAnswers(path("life/recent_operations"), std::chrono::milliseconds(300));
    // The call must have been started before the reset; the task is kept in a local variable so
    // that it can be finished afterwards.
    auto page = recent().fetchOperations(1699000000, 1701000000, 0, 3, std::nullopt, 0);
    m_recent.reset();
    EXPECT_EQ(run(std::move(page)).count, 4);

    service().holdAnswers(path("life/recent_operation_items"), std::chrono::milliseconds(300));
    // recent() builds a new service here, since the reset above left none.
    auto items = recent().fetchItems(QStringLiteral("2023-11-14"), QStringLiteral("upload"), 0, 10);
    m_recent.reset();
    run(std::move(items));
}

TEST_F(RecentOperationsServiceTest, LimitsAreClampedToOneToAHundred)
{
    // Pairs of the limit asked for and the limit sent: 0 and -5 rise to 1, 30 passes unchanged and
    // 500 drops to 100. Both paged calls must clamp alike.
    for (const auto &[asked, sent] : std::vector<std::pair<qint64, QString>>{{0, "1"}, {-5, "1"}, {30, "30"}, {500, "100"}}) {
        run(recent().fetchOperations(0, 0, 0, asked, std::nullopt, 0));
        EXPECT_EQ(lastQuery("/life/recent_operations", "limit"), sent) << asked;
        run(recent().fetchItems("2023-11-12", "browse_image", 0, asked));
        EXPECT_EQ(lastQuery("/life/recent_operation_items", "limit"), sent) << asked;
    }
}

TEST_F(RecentOperationsServiceTest, ItemsOfOneGroup)
{
    // Starting at 5 in a group of 7 leaves 2 files, the first being number 6, although 10 were
    // asked for.
    const auto images = run(recent().fetchItems("2023-11-12", "browse_image", 5, 10));
    EXPECT_EQ(images.total, 7);
    ASSERT_EQ(images.items.size(), 2);
    EXPECT_EQ(images.items[0].file.name, "照片 6.jpg");
    EXPECT_EQ(lastQuery("/life/recent_operation_items", "date"), "2023-11-12");
    EXPECT_EQ(lastQuery("/life/recent_operation_items", "behavior_type"), "browse_image");
    EXPECT_EQ(lastQuery("/life/recent_operation_items", "start"), "5");

    // Unlike the cursor of fetchOperations, empty arguments are not left out of this query.
    run(recent().fetchItems("", "", 0, 10));
    EXPECT_EQ(lastQuery("/life/recent_operation_items", "date"), "") << "empty texts are still sent";

    // Records without a single member still count as items, so the total falls back to 3.
    scriptLife("life/recent_operation_items", R"({"state": true, "data": {"list": [{}, {}, {}]}})");
    EXPECT_EQ(run(recent().fetchItems("d", "b", 0, 10)).total, 3) << "no count: the items";
    // A successful answer without data is an empty result, not a decoding failure. The same is
    // checked for fetchOperations below.
    scriptLife("life/recent_operation_items", R"({"state": true})");
    EXPECT_EQ(run(recent().fetchItems("d", "b", 0, 10)), RecentOperationsService::Items{});
    scriptLife("life/recent_operations", R"({"state": true})");
    EXPECT_EQ(run(recent().fetchOperations(0, 0, 0, 10, std::nullopt, 0)), czk::RecentOperationsPage{});
}

TEST_F(RecentOperationsServiceTest, DeletesCompleteEntriesAndClearsTabs)
{
    // Only the first entry has both a behavior type and a relation id; the two incomplete ones
    // must be filtered out before sending.
    run(recent().deleteEntries({{"upload_file", "rel1"}, {"", "rel2"}, {"move_file", ""}}, QStringLiteral("p3")));
    const auto data = lastForm("/life/recent_operations_del", "delete_data");
    ASSERT_TRUE(data);
    // Comparing parsed JSON leaves the order of the keys open; the text itself is checked for
    // blanks and line breaks separately.
    EXPECT_EQ(nlohmann::json::parse(data->toStdString()),
              nlohmann::json::parse(R"([{"behavior_type": "upload_file", "relation_id": "rel1"}])"));
    EXPECT_FALSE(data->contains(u' ') || data->contains(u'\n')) << "written compactly";
    EXPECT_EQ(lastForm("/life/recent_operations_del", "last_data"), "p3");
    // The log started with 4 groups, so 3 show that the service took the deletion and not merely
    // that the form looked right.
    EXPECT_EQ(run(recent().fetchOperations(0, 0, 0, 100, std::nullopt, 0)).count, 3);

    // Requests are counted before and after, because the deletion above has already left one in
    // the record.
    const auto before = service().requestsTo("/life/recent_operations_del").size();
    run(recent().deleteEntries({{"", "x"}, {"y", ""}}, std::nullopt));
    EXPECT_EQ(service().requestsTo("/life/recent_operations_del").size(), before) << "nothing left: nothing sent";

    run(recent().clear(2));
    EXPECT_EQ(lastForm("/life/recent_operations_clear", "tab_type"), "2");
    EXPECT_EQ(run(recent().fetchOperations(0, 0, 0, 100, std::nullopt, 0)).count, 2);
}

TEST_F(RecentOperationsServiceTest, RecordingOption)
{
    EXPECT_TRUE(run(recent().fetchRecordingOption())) << "\"open_life\" given as the text 1";
    run(recent().setRecordingOption(false));
    EXPECT_EQ(lastForm("/calendar/recent_operations_setoption", "open_life"), "0");
    EXPECT_FALSE(run(recent().fetchRecordingOption()));
    run(recent().setRecordingOption(true));
    EXPECT_EQ(lastForm("/calendar/recent_operations_setoption", "open_life"), "1");
    EXPECT_TRUE(run(recent().fetchRecordingOption()));
    // Only 1 means on. A 2 reads as off, and so does null data below, without an error.
    scriptLife("calendar/recent_operations_getoption", R"({"state": true, "data": {"open_life": 2}})");
    EXPECT_FALSE(run(recent().fetchRecordingOption()));
    scriptLife("calendar/recent_operations_getoption", R"({"state": true, "data": null})");
    EXPECT_FALSE(run(recent().fetchRecordingOption()));
}

TEST_F(RecentOperationsServiceTest, RefusalsAndUndecodableAnswers)
{
    // Code 990009 becomes notLoggedIn and its message is dropped. The next case shows that another
    // code, even 0, keeps both code and message.
    scriptLife("life/recent_operations_clear", R"({"state": false, "code": 990009, "message": "随便"})");
    EXPECT_EQ(failure<APIError>(recent().clear(1)), APIError::notLoggedIn());
    scriptLife("life/recent_operations_clear", R"({"state": false, "code": 0, "message": "不行"})");
    EXPECT_EQ(failure<APIError>(recent().clear(1)), APIError::server(0, "不行"));
    // A number as source makes raw decoding throw, as in the record tests; callers of the service
    // must see it as an APIError of the decoding kind.
    scriptLife("life/recent_operations", R"({"state": true, "data": {"list": [{"source": 1}]}})");
    const auto decoding = failure<APIError>(recent().fetchOperations(0, 0, 0, 10, std::nullopt, 0));
    // Stops the test here if no error came, since the next line dereferences the optional.
    ASSERT_TRUE(decoding);
    EXPECT_EQ(decoding->kind(), APIError::Case::decoding);
    signOut();
    EXPECT_EQ(failure<APIError>(recent().fetchRecordingOption()), APIError::notLoggedIn());
}
