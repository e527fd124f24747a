// The media list of a video's folder (with its "files" fallback) and play positions, against
// the stand-in's files/medialist, files and files/history.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/video/MediaListService.h"
#include "CoreZarnKit/video/PlayHistoryService.h"

using czk::APIError;
using czk::MediaListItem;
using czk::MediaListPage;

namespace {

const QString kTravelPick = QStringLiteral("pc54741010");
const QString kConcertPick = QStringLiteral("pc54741011");
const QString kMediaList = QStringLiteral("/files/medialist");

class MediaListAndHistoryTest : public filetest::FileServiceTest {
protected:
    // The base is set up first, because both services are built on the client that it provides.
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_list = std::make_unique<czk::MediaListService>(*m_client);
        m_history = std::make_unique<czk::PlayHistoryService>(*m_client);
    }
    // Scripts one answer of the media list and fetches the page made from it. An answer that
    // counts entries and names a folder but holds none also sends the fetch on to "/files".
    MediaListPage listed(const QByteArray &answer)
    {
        script(kMediaList, answer);
        return run(m_list->fetch(kTravelPick, 0, 500));
    }
    // The requests for the plain folder listing. The media list has a path of its own, so these
    // show whether the fallback was used.
    std::vector<quorvel::test::LoggedRequest> listings() const { return requests(QStringLiteral("/files")); }

    std::unique_ptr<czk::MediaListService> m_list;
    std::unique_ptr<czk::PlayHistoryService> m_history;
};

} // namespace

TEST_F(MediaListAndHistoryTest, TheFoldersVideosWithTheirPositions)
{
    // The position is stored before the list is fetched, since the list reports it with the video:
    // 600 comes back below as currentPlayTime.
    run(m_history->update(kConcertPick, 600, czk::PlayHistoryService::kVideoCategory));
    // The pick code is that of one video, and the page covers the folder it lies in, that video
    // included.
    const MediaListPage page = run(m_list->fetch(kTravelPick, 0, 500));
    EXPECT_EQ(page.directoryId, filetest::kVideos);
    EXPECT_EQ(page.totalCount, 2);
    EXPECT_EQ(page.offset, 0);
    // Two entries from offset 0 reach the total of 2, so nothing is left to fetch.
    EXPECT_FALSE(page.hasMore());
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].name, QStringLiteral("Concert.mkv"));
    EXPECT_EQ(page.items[0].currentPlayTime, 600);
    EXPECT_GT(page.items[0].lastPlayTime, 0);
    EXPECT_EQ(page.items[0].definition, 5);
    EXPECT_FALSE(page.items[0].coverURL.has_value());
    // The whole entry is compared: size 734003200, duration 3725, no cover, definition 4. The
    // position and the last play time are both 0, as this video has not been played.
    EXPECT_EQ(page.items[1], (MediaListItem{filetest::kTravel, QStringLiteral("旅行 Travel.mp4"), kTravelPick, 734003200, 3725, 0,
                                            false, std::nullopt, 4, 0}));
    const auto sent = requests(kMediaList);
    ASSERT_EQ(sent.size(), 1u);
    // The maps are compared whole, so a parameter too many fails as surely as one missing.
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{"pick_code", kTravelPick}, {"type", "4"}, {"offset", "0"}, {"limit", "500"},
                                                             {"o", "file_name"}, {"asc", "1"}, {"resp_ver", "1"}}));
    // A list with entries is taken as it is, without asking for the folder listing.
    EXPECT_TRUE(listings().empty());

    // Offset 1 with a limit of 1 gives the second of the two videos, and the page keeps the offset
    // asked for.
    const MediaListPage second = run(m_list->fetch(kTravelPick, 1, 1));
    EXPECT_EQ(second.offset, 1);
    EXPECT_EQ(second.items.size(), 1);
}

TEST_F(MediaListAndHistoryTest, AWebmVideoIsListedWithTheFoldersOthers)
{
    // Adds one file, "Clip 1.webm", which by name comes before "Concert.mkv" and raises the total
    // from 2 to 3.
    addChildren(filetest::kVideos, 1, QStringLiteral("Clip {n}.webm"), true);
    const MediaListPage page = run(m_list->fetch(kTravelPick, 0, 500));
    EXPECT_EQ(page.totalCount, 3);
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].name, QStringLiteral("Clip 1.webm"));
}

TEST_F(MediaListAndHistoryTest, AnEmptyListThatCountsEntriesFallsBackToTheFolderListing)
{
    // The answer claims five entries but has no data. Its cid is what tells the fallback which
    // folder to list.
    const MediaListPage page = listed(R"({"state":true,"count":5,"cid":")" + filetest::kVideos.toUtf8() + R"("})");
    EXPECT_EQ(page.directoryId, filetest::kVideos);
    // The folder's videos only (not its music), by name.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].pickCode, kConcertPick);
    // The same entry as the media list gives for this video: callers cannot tell from it which
    // road the page came by.
    EXPECT_EQ(page.items[1], (MediaListItem{filetest::kTravel, QStringLiteral("旅行 Travel.mp4"), kTravelPick, 734003200, 3725, 0,
                                            false, std::nullopt, 4, 0}));
    // The total is that of the listing, not the 5 that the media list claimed.
    EXPECT_EQ(page.totalCount, 2);
    const auto sent = listings();
    ASSERT_EQ(sent.size(), 1u);
    // The folder comes from the media list's answer, and the offset and limit are those of the
    // original fetch.
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{"cid", filetest::kVideos}, {"aid", "1"}, {"type", "4"}, {"show_dir", "0"},
                                                             {"offset", "0"}, {"limit", "500"}, {"o", "file_name"}, {"asc", "1"},
                                                             {"custom_order", "1"}, {"natsort", "1"}}));

    // No count or no folder: an empty page, and no listing.
    for (const char *answer : {R"({"state":true,"data":[],"count":0,"cid":"123"})", R"({"state":true,"count":5,"cid":""})",
                               R"({"state":true,"count":5})"})
        EXPECT_TRUE(listed(answer).items.isEmpty()) << answer;
    // Still the one listing made above; the three answers added none.
    EXPECT_EQ(listings().size(), 1u);

    // Called directly, the fallback takes an order of its own: the size field becomes "file_size",
    // and false becomes asc "0".
    const MediaListPage sorted = run(m_list->fetchFilesFallback(filetest::kVideos, 0, 500, czk::FileSort{czk::FileSort::Field::size, false}));
    EXPECT_EQ(listings().back().queryItems().value("o"), QStringLiteral("file_size"));
    EXPECT_EQ(listings().back().queryItems().value("asc"), QStringLiteral("0"));
    EXPECT_EQ(sorted.items[0].pickCode, kConcertPick);
}

TEST_F(MediaListAndHistoryTest, LenientEntries)
{
    // Numbers may come as strings or fractions, and fields may be missing. Without offset, count
    // and cid the page has 0, 0 and an empty id; the total is not made up from the three entries.
    const MediaListPage page = listed(R"({"state":true,"data":[
        {"file_id":"1","is_played_end":"1","video_definition":"3","url":""},
        {"is_played_end":2,"video_definition":null,"url":"https://img.example/c.jpg"},
        {"is_played_end":1,"file_size":"12","play_duration":4.9}]})");
    EXPECT_EQ(page.offset, 0);
    EXPECT_EQ(page.totalCount, 0);
    EXPECT_TRUE(page.directoryId.isEmpty());
    ASSERT_EQ(page.items.size(), 3);
    // "1" counts as played to the end, the definition "3" is read as a number, and an empty url
    // means no cover.
    EXPECT_EQ(page.items[0], (MediaListItem{"1", {}, {}, 0, 0, 0, true, std::nullopt, 3, 0}));
    // A 2 does not count as played to the end, and a null definition stays unset instead of
    // becoming 0.
    EXPECT_EQ(page.items[1], (MediaListItem{{}, {}, {}, 0, 0, 0, false, QUrl("https://img.example/c.jpg"), std::nullopt, 0}));
    EXPECT_EQ(page.items[2].size, 12);
    // 4.9 is cut to 4, not rounded to 5.
    EXPECT_EQ(page.items[2].playDuration, 4);
    EXPECT_TRUE(page.items[2].isPlayedEnd);
    // An empty page has no more, whatever its total, so a caller that pages on cannot loop for
    // ever. Otherwise the offset plus the entries is held against the total: 8 + 1 is below 10, 9
    // + 1 is not.
    EXPECT_FALSE((MediaListPage{{}, 10, 0, {}}.hasMore()));
    EXPECT_TRUE((MediaListPage{{page.items[0]}, 10, 8, {}}.hasMore()));
    EXPECT_FALSE((MediaListPage{{page.items[0]}, 10, 9, {}}.hasMore()));

    // Fallback entries without an id, name or pick code are left out, and not counted.
    script(QStringLiteral("/files"), R"({"state":true,"data":[{"fid":"1","n":"a.mp4","pc":"p1","played_end":"1","u":"https://img.example/u"},
                                                              {"fid":"2","n":"b.mp4"}]})");
    const MediaListPage fallback = run(m_list->fetchFilesFallback(QStringLiteral("123"), 40, 20));
    // The second entry has no pick code and is dropped. The total is then 1, the entries kept,
    // although the page starts at offset 40, so hasMore() is false here.
    EXPECT_EQ(fallback, (MediaListPage{{MediaListItem{"1", "a.mp4", "p1", 0, 0, 0, true, QUrl("https://img.example/u"), std::nullopt, 0}}, 1, 40,
                                       QStringLiteral("123")}));
}

TEST_F(MediaListAndHistoryTest, ListingFailures)
{
    // Each row gives an answer and the error it must end in. An errno may be a number or a string,
    // and a refusal without one becomes server error 0 with an empty text. A missing state, a
    // file_id that is a number or a data that is an object cannot be decoded.
    const struct {
        const char *path;
        const char *answer;
        std::optional<APIError> expected; // none: a decoding error with the road's text
        const char *prefix;
    } cases[] = {
        {"/files/medialist", R"({"state":false,"errno":990009,"error":"请先登录"})", APIError::notLoggedIn(), nullptr},
        {"/files/medialist", R"({"state":false,"errno":"50003","error":"视频不存在"})", APIError::server(50003, QStringLiteral("视频不存在")), nullptr},
        {"/files/medialist", R"({"state":true,"data":[{"file_id":1}]})", std::nullopt, "medialist 响应解析失败："},
        {"/files/medialist", R"({"data":[]})", std::nullopt, "medialist 响应解析失败："},
        {"/files", R"({"state":false,"errno":990009})", APIError::notLoggedIn(), nullptr},
        {"/files", R"({"state":false})", APIError::server(0, QString()), nullptr},
        {"/files", R"({"state":true,"data":{}})", std::nullopt, "medialist 兜底 /files 响应解析失败："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts from a fresh service and a new sign-in, so that neither an answer nor a
        // lost login carries over from the case before.
        service().reset();
        signIn();
        script(QString::fromUtf8(c.path), c.answer, 2);
        // The path decides which call is made, as the fallback is tested by itself here and not by
        // way of the media list.
        const auto error = QString::fromUtf8(c.path) == kMediaList ? failure<APIError>(m_list->fetch(kTravelPick, 0, 500))
                                                                   : failure<APIError>(m_list->fetchFilesFallback(QStringLiteral("1"), 0, 500));
        // Stops here if the call did not fail, since the checks below read the error.
        ASSERT_TRUE(error.has_value());
        if (c.expected)
            EXPECT_EQ(*error, *c.expected);
        else
            EXPECT_TRUE(error->kind() == APIError::Case::decoding && error->text().startsWith(QString::fromUtf8(c.prefix)))
                << error->text().toStdString();
    }
}

TEST_F(MediaListAndHistoryTest, PlayPositions)
{
    // A video without a stored position gives nullopt, which is not the same as the position 0
    // stored next.
    EXPECT_EQ(run(m_history->fetch(kTravelPick, czk::PlayHistoryService::kVideoCategory)), std::nullopt);
    run(m_history->update(kTravelPick, 0, czk::PlayHistoryService::kVideoCategory));
    // Positions are kept by category: the 77 stored for audio leaves the video's 0 alone, though
    // the pick code is the same.
    run(m_history->update(kTravelPick, 77, czk::PlayHistoryService::kAudioCategory));
    EXPECT_EQ(run(m_history->fetch(kTravelPick, czk::PlayHistoryService::kVideoCategory)), 0);
    EXPECT_EQ(run(m_history->fetch(kTravelPick, czk::PlayHistoryService::kAudioCategory)), 77);

    const auto sent = requests(QStringLiteral("/files/history"));
    // One read, two updates and two reads, in the order made above.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{"pick_code", kTravelPick}, {"fetch", "one"}, {"category", "1"}}));
    EXPECT_EQ(sent[1].method, "POST");
    // An update carries everything in its form and nothing in the query.
    EXPECT_TRUE(sent[1].query.isEmpty());
    EXPECT_EQ(sent[1].formItems(), (QMap<QString, QString>{{"op", "update"}, {"pick_code", kTravelPick}, {"time", "0"}, {"category", "1"}}));

    // A time may be a string or a fraction, which is cut: 12.9 gives 12. A missing time, missing
    // data or a list in place of the object means no position, not an error.
    const std::pair<const char *, std::optional<qint64>> reads[] = {
        {R"({"state":true,"data":{"time":"125"}})", 125}, {R"({"state":true,"data":{"time":12.9}})", 12},
        {R"({"state":true,"data":{}})", std::nullopt}, {R"({"state":true})", std::nullopt}, {R"({"state":true,"data":[]})", std::nullopt}};
    for (const auto &[answer, expected] : reads) {
        script(QStringLiteral("/files/history"), answer);
        EXPECT_EQ(run(m_history->fetch(kTravelPick, 1)), expected) << answer;
    }
    script(QStringLiteral("/files/history"), R"({"state":false,"errno":990009,"error":"请先登录"})", 2);
    EXPECT_EQ(failure<APIError>(m_history->fetch(kTravelPick, 1)), APIError::notLoggedIn());
    // The answer before was a login failure, so the service is reset and signed in again; the next
    // error is then the update's own.
    service().reset();
    signIn();
    script(QStringLiteral("/files/history"), R"({"state":false,"errno":20004,"error":"文件不存在"})");
    EXPECT_EQ(failure<APIError>(m_history->update(kTravelPick, 5, 1)), APIError::server(20004, QStringLiteral("文件不存在")));
}
