// The intermediate link exchange, the download request headers, the cookie purge and the
// subtitle addresses, over HTTP against the stand-in's CDN host.
#include "tests/kit/download/DownloadServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "platform/net/NetworkAccess.h"

#include <cstring>
#include <new>

using czk::APIError;
using czk::DownloadInfo;
using czk::SubtitleTrack;
using namespace downloadtest;

namespace {

class DownloadExchangeTest : public DownloadServiceTest {
protected:
    // An intermediate link (asked with a second pick code, for the multi-entry answer).
    DownloadInfo intermediate(const QString &pickCode)
    {
        const auto result = run(m_service->downloadInfos({pickCode, QStringLiteral("nostate-x")}));
        return std::get<DownloadInfo>(result.at(pickCode));
    }
    DownloadInfo resolve(const DownloadInfo &info) { return run(m_service->resolveFinalURL(info, *m_probe)); }

    void scriptLink(int status, QList<std::pair<QByteArray, QByteArray>> headers, const QByteArray &body)
    {
        quorvel::test::ScriptedAnswer answer;
        answer.path = QStringLiteral("/link/scripted");
        answer.host = QStringLiteral("cdn.zarncdn.example");
        answer.status = status;
        answer.headers = std::move(headers);
        answer.body = body;
        service().script(answer);
    }
    static DownloadInfo scriptedLink()
    {
        DownloadInfo info;
        info.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/link/scripted"));
        info.isIntermediate = true;
        return info;
    }

    std::unique_ptr<QNetworkAccessManager> m_probe = platform::makeNetworkAccessManager();
};

SubtitleTrack track(const QString &sid, const QString &title, const QString &type, const QString &sha1, const QString &url = {})
{
    SubtitleTrack t;
    t.sid = sid;
    t.title = title;
    t.type = type;
    t.sha1 = sha1;
    if (!url.isEmpty())
        t.url = QUrl(url);
    return t;
}

} // namespace

TEST_F(DownloadExchangeTest, ARedirectGivesTheFinalAddressWithItsCookies)
{
    const DownloadInfo link = intermediate(kReadmePick);
    const DownloadInfo final = resolve(link);
    EXPECT_FALSE(final.isIntermediate);
    EXPECT_EQ(final.url.host(), QStringLiteral("cdn.zarncdn.example"));
    EXPECT_TRUE(final.url.path().startsWith(QStringLiteral("/file/")));
    EXPECT_EQ(final.fileName, link.fileName);
    EXPECT_EQ(final.fileSize, link.fileSize);
    EXPECT_EQ(final.expectedSHA1, link.expectedSHA1);
    ASSERT_EQ(final.cdnCookies.size(), 1u);
    EXPECT_EQ(final.cdnCookies.begin()->first, QStringLiteral("dl_auth"));
    EXPECT_TRUE(final.expiresAt().has_value());
    EXPECT_EQ(sha1Hex(fetch(final)), *link.expectedSHA1);

    // The exchange carries the session's cookies and no one-time cookie.
    const auto exchanged = requests(QStringLiteral("/link/") + link.url.fileName());
    ASSERT_EQ(exchanged.size(), 1u);
    EXPECT_EQ(exchanged[0].header("Cookie"), m_client->cookieHeader(true).toUtf8());
    EXPECT_TRUE(exchanged[0].header("User-Agent").startsWith("Mozilla/5.0; Mac OS X/"));

    DownloadInfo absolute = intermediate(kPlanPick);
    absolute.url.setQuery(QStringLiteral("location=absolute"));
    const DownloadInfo fromAbsolute = resolve(absolute);
    EXPECT_EQ(sha1Hex(fetch(fromAbsolute)), *absolute.expectedSHA1);

    // A final address comes back as it is, without a request.
    const auto before = service().requests().size();
    EXPECT_EQ(resolve(final), final);
    EXPECT_EQ(service().requests().size(), before);
}

TEST_F(DownloadExchangeTest, AnswersOtherThanARedirectFail)
{
    platform::LogCapture log;
    scriptLink(302, {}, "<html>moved</html>");
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(scriptedLink(), *m_probe)), APIError::http(302));
    EXPECT_TRUE(log.contains(QStringLiteral("换取最终地址失败 HTTP 302 host=cdn.zarncdn.example")));
    EXPECT_TRUE(log.contains(QStringLiteral("body=「<html>moved</html>」")));

    // A redirect to anything but a web address is no redirect.
    scriptLink(302, {{"Location", "file:///etc/passwd"}}, "x");
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(scriptedLink(), *m_probe)), APIError::http(302));

    scriptLink(200, {}, R"({"state":false,"errno":990009})");
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(scriptedLink(), *m_probe)), APIError::notLoggedIn());
    scriptLink(403, {}, R"({"state":false,"code":40301,"message":"拒绝"})");
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(scriptedLink(), *m_probe)), APIError::server(40301, "拒绝"));
    scriptLink(200, {}, R"({"state":true})");
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(scriptedLink(), *m_probe)), APIError::http(200));

    // The CDN's answer to an unknown link: an envelope with code 0.
    DownloadInfo stale = scriptedLink();
    stale.url.setPath(QStringLiteral("/link/0000"));
    EXPECT_EQ(failure<APIError>(m_service->resolveFinalURL(stale, *m_probe)),
              APIError::server(990002, "下载地址已过期，请重新获取"));
}

// A link whose exchange is still on its way when the service and its API client go: the download
// engine keeps the exchange's session past its own end, and an environment destroyed at once
// (as the composition root's tests ended until they let cancelled work finish) left the answer
// to come later. It then resumed the exchange into the freed service: `DownloadsTest` aborted
// with "double free or corruption", and its sanitizer build reports the service's logger read
// after the exchange. Here the answer is held at a gate until both objects are gone and their
// memory is overwritten, as a reused heap block would be; the exchange must end on what it took
// before it waited.
TEST_F(DownloadExchangeTest, AnAnswerComingAfterTheServiceAndItsClientWentTouchesNeitherOfThem)
{
    quorvel::test::ScriptedAnswer held;
    held.path = QStringLiteral("/link/scripted");
    held.host = QStringLiteral("cdn.zarncdn.example");
    held.status = 302;
    held.headers = {{"Location", "https://cdn.zarn.example/file/late"}, {"Set-Cookie", "dl_auth=late; Path=/"}};
    held.gate = QStringLiteral("late");
    service().script(held);

    // Storage of the test's own, so that what the exchange would read after the objects went is
    // known garbage rather than whatever the heap put there.
    alignas(czk::APIClient) unsigned char clientBytes[sizeof(czk::APIClient)];
    alignas(czk::DownloadService) unsigned char serviceBytes[sizeof(czk::DownloadService)];
    auto *client = new (clientBytes) czk::APIClient(m_store, m_client->clientInfo(), czk::RequestThrottle::makeDefault(m_clock));
    client->setIntranetEnvironment(true);
    auto *downloads = new (serviceBytes) czk::DownloadService(*client, std::make_shared<czk::RealMZarn>(true), nullptr);

    platform::LogCapture log;
    QCoro::Task<DownloadInfo> exchange = downloads->resolveFinalURL(scriptedLink(), *m_probe);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !requests(QStringLiteral("/link/scripted")).empty(); }));
    downloads->~DownloadService();
    client->~APIClient();
    std::memset(serviceBytes, 0xA5, sizeof serviceBytes);
    std::memset(clientBytes, 0xA5, sizeof clientBytes);

    service().openGate(QStringLiteral("late"));
    const DownloadInfo final = run(std::move(exchange));
    EXPECT_EQ(final.url, QUrl(QStringLiteral("https://cdn.zarn-intranet.example/file/late")))
        << "the intranet rule in force when the exchange began";
    EXPECT_FALSE(final.isIntermediate);
    EXPECT_EQ(final.cdnCookies, (std::map<QString, QString>{{QStringLiteral("dl_auth"), QStringLiteral("late")}}));
    EXPECT_TRUE(log.contains(QStringLiteral("中间地址已换取最终地址 host=cdn.zarn.example 下载Cookie=dl_auth")));
    EXPECT_TRUE(log.contains(QStringLiteral("内网直链 cdn.zarn.example → cdn.zarn-intranet.example")));
}

TEST_F(DownloadExchangeTest, RequestHeaders)
{
    const std::map<QString, QString> cdn{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    const QUrl own(QStringLiteral("https://cdn.zarncdn.example/file/x"));
    auto request = m_service->makeRequest(own, cdn);
    EXPECT_EQ(request.timeoutInterval, 60);
    EXPECT_EQ(*request.value("User-Agent"), m_client->clientInfo().userAgent().toUtf8());
    EXPECT_EQ(*request.value("Cookie"), m_client->cookieHeader(true).toUtf8() + "; a=1; b=2");
    EXPECT_TRUE(request.value("Cookie")->startsWith("UID="));

    // Another host gets the address's own cookies only.
    request = m_service->makeRequest(QUrl(QStringLiteral("https://mirror.example.net/f")), cdn);
    EXPECT_EQ(*request.value("Cookie"), QByteArray("a=1; b=2"));

    signOut();
    request = m_service->makeRequest(own, {});
    EXPECT_TRUE(request.value("User-Agent").has_value());
    EXPECT_FALSE(request.value("Cookie").has_value());
    EXPECT_EQ(*m_service->makeRequest(own, cdn).value("Cookie"), QByteArray("a=1; b=2"));
}

TEST_F(DownloadExchangeTest, LegacyOneTimeCookiesLeaveTheSession)
{
    const QString legacy = QStringLiteral("0123456789abcdefABCDEF0123456789");
    const QStringList kept{legacy.left(31), legacy + u'0', legacy.left(31) + u'g'};
    auto session = *m_store->session();
    session.cookies[legacy] = QStringLiteral("old");
    for (const auto &name : kept)
        session.cookies[name] = QStringLiteral("v");
    m_store->setSession(session);

    platform::LogCapture log;
    makeService();
    const auto cookies = m_store->session()->cookies;
    EXPECT_FALSE(cookies.count(legacy));
    for (const auto &name : kept)
        EXPECT_TRUE(cookies.count(name)) << name.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("已从会话中清理旧版遗留的一次性下载 Cookie 1 条")));

    // One that arrives later is still never sent with a download.
    m_store->mergeCookies({{legacy, QStringLiteral("again")}});
    const auto header = *m_service->makeRequest(QUrl(QStringLiteral("https://cdn.zarncdn.example/f")), {}).value("Cookie");
    EXPECT_FALSE(header.contains("=again"));
    EXPECT_TRUE(header.contains(kept[0].toUtf8()));
}

TEST_F(DownloadExchangeTest, SubtitleAddressesOfAWebTrack)
{
    const SubtitleTrack ftp = track("1", "字幕", "srt", "", "ftp://subs.example/a.srt");
    EXPECT_EQ(failure<APIError>(m_service->subtitleDownloadInfo({QString(), ftp})), APIError::server(70004, "获取字幕下载地址失败"));
    const SubtitleTrack web = track("1", "字幕", "srt", "", "HTTPS://subs.example/a.srt");
    const DownloadInfo info = run(m_service->subtitleDownloadInfo({QString(), web}));
    EXPECT_EQ(info, (DownloadInfo{QStringLiteral("字幕.srt"), 0, *web.url, {}, std::nullopt, false}));
    EXPECT_TRUE(requests(QStringLiteral("/movies/subtitle")).empty());
}

TEST_F(DownloadExchangeTest, SubtitleAddressesFromTheVideosList)
{
    const auto listed = run(czk::VideoSubtitleService(*m_client).subtitles(kTravelPick));
    ASSERT_EQ(listed.tracks.size(), 2);
    ASSERT_TRUE(listed.autoload.has_value());
    EXPECT_EQ(listed.tracks[1].source, SubtitleTrack::Source::external);

    // Matched by SHA-1 and format in any case, whatever the sid.
    const SubtitleTrack bySha = track("other", "x", "SRT", listed.tracks[0].sha1.toLower());
    const DownloadInfo info = run(m_service->subtitleDownloadInfo({kTravelPick, bySha}));
    EXPECT_EQ(info.url, *listed.tracks[0].url);
    EXPECT_EQ(info.fileName, QStringLiteral("x.srt"));
    EXPECT_EQ(info.expectedSHA1, listed.tracks[0].sha1);
    EXPECT_EQ(sha1Hex(fetch(info)), listed.tracks[0].sha1);

    // Without SHA-1: sid and title.
    EXPECT_EQ(run(m_service->subtitleDownloadInfo({kTravelPick, track("102", "English", "ASS", "")})).url, *listed.tracks[1].url);
    EXPECT_EQ(failure<APIError>(m_service->subtitleDownloadInfo({kTravelPick, track("102", "english", "ass", "")})),
              APIError::server(70004, "字幕文件不存在"));
    EXPECT_EQ(failure<APIError>(m_service->subtitleDownloadInfo({kReadmePick, bySha})), APIError::server(50003, "视频不存在"));
}

TEST(DownloadService, SameTrack)
{
    const SubtitleTrack listed = track("1", "中文", "srt", "ab12");
    EXPECT_TRUE(czk::DownloadService::isSameTrack(listed, track("9", "other", "SRT", "AB12")));
    EXPECT_FALSE(czk::DownloadService::isSameTrack(listed, track("1", "中文", "ass", "AB12")));
    EXPECT_FALSE(czk::DownloadService::isSameTrack(listed, track("1", "中文", "srt", "cd34")));
    EXPECT_TRUE(czk::DownloadService::isSameTrack(listed, track("1", "中文", "Srt", "")));
    EXPECT_FALSE(czk::DownloadService::isSameTrack(listed, track("2", "中文", "srt", "")));
    EXPECT_FALSE(czk::DownloadService::isSameTrack(listed, track("1", "英文", "srt", "")));
}

TEST_F(DownloadExchangeTest, SubtitleListAnswers)
{
    czk::VideoSubtitleService subtitles(*m_client);
    script(QStringLiteral("/movies/subtitle"),
           R"({"state":true,"data":{"autoload":{"sid":"","title":"t"},"list":[{"sid":"1","title":2},{"sid":"2"}]}})");
    EXPECT_EQ(run(subtitles.subtitles(kTravelPick)), czk::VideoSubtitleService::Subtitles{});
    script(QStringLiteral("/movies/subtitle"), R"({"state":true,"data":{"autoload":{"sid":"7","from":3},"list":null}})");
    const auto onlyAutoload = run(subtitles.subtitles(kTravelPick));
    EXPECT_TRUE(onlyAutoload.tracks.isEmpty());
    EXPECT_EQ(onlyAutoload.autoload->source, SubtitleTrack::Source::statical);
    script(QStringLiteral("/movies/subtitle"), R"({"state":false,"errno":990009,"error":"登录超时"})");
    EXPECT_EQ(failure<APIError>(subtitles.subtitles(kTravelPick)), APIError::notLoggedIn());

    signOut();
    const auto before = requests(QStringLiteral("/movies/subtitle")).size();
    EXPECT_EQ(failure<APIError>(subtitles.subtitles(kTravelPick)), APIError::notLoggedIn());
    EXPECT_EQ(requests(QStringLiteral("/movies/subtitle")).size(), before);
}
