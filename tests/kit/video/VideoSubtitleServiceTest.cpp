// The user's subtitle choice, the preferred definition and subtitle bytes, against the stand-in.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/video/VideoPlayService.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "platform/net/UrlError.h"

using czk::APIError;
using czk::VideoSubtitleService;

namespace {

const QString kTravelPick = QStringLiteral("pc54741010");

class VideoSubtitleServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        // Built anew for each test, after the base has set up the client it works on.
        m_service = std::make_unique<VideoSubtitleService>(*m_client);
    }

    // The download is a static call that needs the client's network but not m_service. The task is
    // returned without being run, so a test can pass it to run() or to failure().
    QCoro::Task<QByteArray> downloadTask(const QString &path, qint64 maxBytes = VideoSubtitleService::kMaxDownloadBytes)
    {
        platform::HttpRequest request;
        request.url = QUrl(QStringLiteral("https://cdn.zarncdn.example") + path);
        return VideoSubtitleService::downloadData(request, m_client->network(), {}, maxBytes);
    }
    QByteArray download(const QString &path, qint64 maxBytes = VideoSubtitleService::kMaxDownloadBytes)
    {
        return run(downloadTask(path, maxBytes));
    }
    // Catches network errors alone: no value means that the download succeeded, while an APIError
    // passes through and fails the test.
    std::optional<int> urlErrorOf(const QString &path, qint64 maxBytes = VideoSubtitleService::kMaxDownloadBytes)
    {
        try {
            download(path, maxBytes);
        } catch (const platform::NetworkError &error) {
            return error.code();
        }
        return std::nullopt;
    }

    std::unique_ptr<VideoSubtitleService> m_service;
};

} // namespace

TEST_F(VideoSubtitleServiceTest, TheUsersChoiceOfTrack)
{
    run(m_service->updateUserSubtitle(kTravelPick, QStringLiteral("102")));
    run(m_service->deleteUserSubtitle(kTravelPick));
    const auto sent = requests(QStringLiteral("/movies/user_subtitle"));
    ASSERT_EQ(sent.size(), 2u);
    // The caller passes no user id; the service has to add that of the signed-in account itself.
    const QString user = QString::number(quorvel::test::StandInService::kDemoUserId);
    EXPECT_EQ(sent[0].method, "POST");
    // All parameters go into the form and none into the query. The forms are compared whole, so
    // the delete must not carry a sid.
    EXPECT_TRUE(sent[0].query.isEmpty());
    EXPECT_EQ(sent[0].formItems(), (QMap<QString, QString>{{QStringLiteral("action"), QStringLiteral("set")},
                                                            {QStringLiteral("pick_code"), kTravelPick},
                                                            {QStringLiteral("sid"), QStringLiteral("102")},
                                                            {QStringLiteral("user_id"), user}}));
    EXPECT_EQ(sent[1].formItems(), (QMap<QString, QString>{{QStringLiteral("action"), QStringLiteral("delete")},
                                                            {QStringLiteral("pick_code"), kTravelPick},
                                                            {QStringLiteral("user_id"), user}}));

    script(QStringLiteral("/movies/user_subtitle"), R"({"state":false,"errno":990009,"error":"请先登录"})", 2);
    EXPECT_EQ(failure<APIError>(m_service->deleteUserSubtitle(kTravelPick)), APIError::notLoggedIn());
    // (The client may ask once more after a gateway's login answer; the second script covers it.)
    service().reset();
    signIn();
    // An empty sid is not taken as a wish to clear the choice: it ends in a server error, and
    // clearing has its own call.
    EXPECT_EQ(failure<APIError>(m_service->updateUserSubtitle(kTravelPick, QString())), APIError::server(990001, QStringLiteral("参数错误")));

    // Signed out, there is no user id to send, so the call must fail before any request. The log
    // still holds the earlier calls, hence the count taken first and compared afterwards.
    signOut();
    const auto before = requests(QStringLiteral("/movies/user_subtitle")).size();
    EXPECT_EQ(failure<APIError>(m_service->updateUserSubtitle(kTravelPick, QStringLiteral("1"))), APIError::notLoggedIn());
    EXPECT_EQ(requests(QStringLiteral("/movies/user_subtitle")).size(), before);
}

TEST_F(VideoSubtitleServiceTest, ThePreferredDefinition)
{
    // The form holds the definition alone, with no pick code. The play information asked for
    // afterwards returns the same 3 as userDef, which ties this call to the other service.
    run(m_service->setPreferredDefinition(3));
    const auto sent = requests(QStringLiteral("/files/video_def"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formItems(), (QMap<QString, QString>{{QStringLiteral("definition"), QStringLiteral("3")}}));
    EXPECT_EQ(run(czk::VideoPlayService(*m_client).playInfo(kTravelPick, false)).userDef, 3);

    // The scripted refusal has to reach the caller with its own code and text, since the service
    // has no other way to report that nothing was stored.
    script(QStringLiteral("/files/video_def"), R"({"state":false,"errno":50001,"error":"无权限"})");
    EXPECT_EQ(failure<APIError>(m_service->setPreferredDefinition(0)), APIError::server(50001, QStringLiteral("无权限")));
}

TEST_F(VideoSubtitleServiceTest, SubtitleBytes)
{
    // The bytes are compared exactly, final newline included, so nothing may be trimmed or
    // converted on the way.
    EXPECT_EQ(download(QStringLiteral("/subtitle/pc54741010/101.srt")), QByteArray("1\n00:00:02,500 --> 00:00:03,500\npc54741010 101\n"));
    // An HTTP status is reported as an APIError, while an empty or oversized body is a platform
    // network error; that is why urlErrorOf() is not used here.
    EXPECT_EQ(failure<APIError>(downloadTask(QStringLiteral("/__media/none.srt"))), APIError::http(404));

    // No body is set, and a subtitle of no bytes has to be an error, so that callers never take an
    // empty array for a finished download.
    quorvel::test::ScriptedAnswer empty;
    empty.path = QStringLiteral("/subtitle/empty.srt");
    service().script(empty);
    EXPECT_EQ(urlErrorOf(QStringLiteral("/subtitle/empty.srt")), platform::UrlErrorCode::zeroByteResource);

    // A body over the limit is refused as it arrives; one at the limit is whole.
    EXPECT_EQ(download(QStringLiteral("/__test/bytes?n=100000"), 100000).size(), 100000);
    EXPECT_EQ(urlErrorOf(QStringLiteral("/__test/bytes?n=100001"), 100000), platform::UrlErrorCode::dataLengthExceedsMaximum);
    // With 300 million bytes against a limit of 100000, collecting the whole body before checking
    // its size would show as a slow and memory-hungry test.
    EXPECT_EQ(urlErrorOf(QStringLiteral("/__test/bytes?n=300000000"), 100000), platform::UrlErrorCode::dataLengthExceedsMaximum);
}
