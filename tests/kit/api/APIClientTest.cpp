// The API client end to end over real HTTP(S) against the stand-in service, reached under
// the production host names.
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/kit/api/VirtualTimeThrottle.h"
#include "tests/support/StandInService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/RunSync.h"
#include "platform/async/Sleep.h"
#include "platform/log/Logger.h"
#include "platform/net/NetworkAccess.h"

#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using czk::APIClient;
using czk::APIError;
using czk::Endpoint;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

const QString kWeb = QStringLiteral("https://webapi.zarn.example");
const QString kDeviceId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Joins a real HTTP exchange with a throttle on a manual clock and a session store in memory.
// Cool-downs therefore cost no real time, while delays scripted into the service do.
class APIClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service is shared by all tests, so scripted answers and the request log left by one
        // test would otherwise change the counts of the next.
        service().reset();
        service().routeAllHosts();
        // The cookie summary is logged once per process. Without this reset, the test that expects
        // it would depend on which test ran first.
        APIClient::resetSessionCookieSummary();
        // A wait in the throttle then ends by itself and is only recorded in the sleep log. Tests
        // that need a request to stay in the throttle turn this off.
        m_clock->setAutoAdvance(true);
        czk::ClientInfo info;
        info.deviceId = kDeviceId;
        info.deviceName = QStringLiteral("test-host");
        m_throttle = quorvel::test::virtualTimeThrottle(m_clock);
        m_store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
        m_client = std::make_unique<APIClient>(m_store, info, m_throttle);
        // Records the requests the client counts as succeeded, which is not the same as answers
        // whose state is true.
        m_client->onRequestSucceeded = [this](const czk::URLRequest &request) { m_succeeded.push_back(request); };
    }

    static StandInService &service() { return StandInService::shared(); }

    // Answers for one path queue up: calling this twice serves the first answer and then the
    // second. Note that scriptJson takes the count before the status, the reverse of this helper.
    void script(const QString &path, const QByteArray &json, int status = 200, int times = 1)
    {
        service().scriptJson(path, json, times, status);
    }

    czk::APIEnvelope<czk::EmptyData> request(const Endpoint &endpoint, platform::CancelToken token = {})
    {
        // Blocks the test on the coroutine for at most 10 s of real time and rethrows what the
        // request throws. An answer with state false is returned, not thrown.
        return platform::runSync(m_client->request<czk::EmptyData>(endpoint, token), 10s);
    }

    // The error a request fails with.
    template<typename Error>
    std::optional<Error> failure(const Endpoint &endpoint, platform::CancelToken token = {})
    {
        // Only the asked-for error type is caught. Another exception leaves the helper and fails
        // the test, and an empty result means the request was answered.
        try {
            request(endpoint, token);
        } catch (const Error &error) {
            return error;
        }
        return std::nullopt;
    }

    // The default SEID value is 21 characters long, and the logging test relies on that length.
    void signIn(std::map<QString, QString> cookies = {{"UID", "1_A1_2"}, {"SEID", "seid-value-0123456789"}})
    {
        m_store->setSession(czk::Session{std::move(cookies), 42});
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::RequestThrottle> m_throttle;
    std::shared_ptr<czk::SessionStore> m_store;
    std::unique_ptr<APIClient> m_client;
    std::vector<czk::URLRequest> m_succeeded;
    // googletest builds a new fixture for each test, so line counts start from nothing; tests with
    // several rounds clear the capture themselves.
    platform::LogCapture m_log;
};

} // namespace

TEST_F(APIClientTest, QueryAndFormEncodingsReachTheService)
{
    // The plus in the address is a literal plus, not an encoded space, and must arrive as %2B. The
    // endpoint's own query items follow those already in the address.
    Endpoint endpoint = Endpoint::post(kWeb + QStringLiteral("/__test/echo?x=a+b"),
                                       {{"q", "a b+c&中"}}, QMap<QString, QString>{{"name", "x y&z"}, {"中", "值+"}});
    request(endpoint);
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].host, QStringLiteral("webapi.zarn.example"));
    EXPECT_EQ(log[0].query, QStringLiteral("x=a%2Bb&q=a%20b%2Bc%26%E4%B8%AD"));
    // Form fields use the same escaping as the query: a space becomes %20, not a plus, and & is
    // escaped so that it cannot split a value. QMap sorts by key, so name comes first.
    EXPECT_EQ(log[0].body, QByteArray("name=x%20y%26z&%E4%B8%AD=%E5%80%BC%2B"));
    EXPECT_EQ(log[0].header("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(log[0].header("accept"), "application/json, text/plain, */*");
    EXPECT_TRUE(QString::fromUtf8(log[0].header("user-agent")).contains(QRegularExpression("^Mozilla/5\\.0; Mac OS X/[0-9.]+; Quorvel/1\\.0$")))
        << log[0].header("user-agent").toStdString();
    // Without a session the language cookie is still sent, on its own.
    EXPECT_EQ(log[0].header("cookie"), "zarn_lang=zh");

    // a raw body wins over a form and defaults to an octet stream; a bare GET carries no body
    Endpoint raw = Endpoint::postBody(kWeb + QStringLiteral("/__test/echo"), "\x01\x02");
    raw.form = QMap<QString, QString>{{"a", "1"}};
    request(raw);
    request(Endpoint::get(kWeb + QStringLiteral("/__test/echo")));
    const auto later = service().requests();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[1].body, QByteArray("\x01\x02"));
    EXPECT_EQ(later[1].header("content-type"), "application/octet-stream");
    EXPECT_FALSE(later[2].hasHeader("content-type"));
    EXPECT_TRUE(later[2].body.isEmpty());
}

TEST_F(APIClientTest, CookieHeaderOrderLanguageGreyEnvironmentAndOwnHostsOnly)
{
    // The header order is not the map's, which would put SEID before UID. UID and SEID lead, the
    // others follow by name, and the language and grey cookies come last. The stored zarn_lang is
    // left out in favour of the client's setting.
    signIn({{"b", "2"}, {"a", "1"}, {"SEID", "s"}, {"UID", "u"}, {"zarn_lang", "en"}});
    m_client->setGrayEnvironment(true);
    request(Endpoint::get(kWeb + QStringLiteral("/__test/echo")));
    // Switching back must remove the last cookie again, so the second header differs from the
    // first only by that and by the language.
    m_client->setGrayEnvironment(false);
    m_client->setLanguageCookie(APIClient::LanguageCookie::traditionalChinese);
    request(Endpoint::get(kWeb + QStringLiteral("/__test/echo")));
    request(Endpoint::get(QStringLiteral("http://other.test/__test/echo")));
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].header("cookie"), "UID=u; SEID=s; a=1; b=2; zarn_lang=zh; PLANKTORUS=1");
    EXPECT_EQ(log[1].header("cookie"), "UID=u; SEID=s; a=1; b=2; zarn_lang=big5");
    EXPECT_EQ(log[2].host, QStringLiteral("other.test"));
    EXPECT_FALSE(log[2].hasHeader("cookie")) << "the session goes to the service's own hosts only";
    EXPECT_EQ(m_store->session()->cookies.at("zarn_lang"), QStringLiteral("en")) << "the stored session keeps its value";

    // the summary line, once per process, with the session domain of the UID cookie
    const auto lines = m_log.messages(QStringLiteral("api")).filter(QStringLiteral("会话域="));
    // Three requests were sent, but only one summary line may appear.
    ASSERT_EQ(lines.size(), 1);
    // The UID value u yields no domain, hence the question mark. The first request carried six
    // cookies, but the line counts five and their 37 bytes, leaving out the grey environment
    // cookie.
    EXPECT_EQ(lines[0], QStringLiteral("会话域=? 携带四件套=UID,SEID Cookie 共5条/%1字节")
                            .arg(QStringLiteral("UID=u; SEID=s; a=1; b=2; zarn_lang=zh").size()));
}

TEST_F(APIClientTest, AnswerCookiesAreMergedWithoutLegacyDownloadCookies)
{
    const QByteArray legacy = "0123456789abcdef0123456789abcdef";
    ScriptedAnswer answer;
    answer.path = QStringLiteral("/cookies");
    answer.json = R"({"state": true})";
    answer.headers = {{"Set-Cookie", "SEID=fresh; Path=/; HttpOnly"}, {"Set-Cookie", legacy + "=x"}, {"Set-Cookie", "KID=k"}};
    // Served twice, because the same answer is asked for once without a session and once with one.
    answer.times = 2;
    service().script(answer);

    request(Endpoint::get(kWeb + QStringLiteral("/cookies")));
    EXPECT_FALSE(m_store->session().has_value()) << "nothing is kept before a login";

    signIn({{"SEID", "old"}});
    request(Endpoint::get(kWeb + QStringLiteral("/cookies")));
    // The answer's SEID replaces the stored one and KID is added. The cookie whose name is 32 hex
    // digits is dropped by its name, whatever its value.
    const auto cookies = m_store->session()->cookies;
    EXPECT_EQ(cookies.at("SEID"), QStringLiteral("fresh"));
    EXPECT_EQ(cookies.at("KID"), QStringLiteral("k"));
    EXPECT_EQ(cookies.count(QString::fromLatin1(legacy)), 0u);
}

TEST_F(APIClientTest, GatewayLoginTimeOutIsSentOnceMore)
{
    // Two copies are scripted so that the resend meets the same refusal. If the client sent a
    // third time, the count below would show it.
    script(QStringLiteral("/files"), R"({"state": false, "code": 990001})", 200, 2);
    const auto envelope = request(Endpoint::get(kWeb + QStringLiteral("/files")));
    EXPECT_FALSE(envelope.state) << "the second identical answer reaches the caller";
    EXPECT_EQ(service().requests().size(), 2u);
    EXPECT_EQ(m_log.messages().filter(QStringLiteral("瞬时WAF登录超时(acw_tc已刷新)，自动重试一次")).size(), 1);
    // The state is false, yet the success hook has run. A rate limit in the body, tested further
    // down, does not run it.
    EXPECT_EQ(m_succeeded.size(), 1u) << "the resend's answer counts as an ordinary answer";

    // code 99 too; an answer of 8192 bytes is not inspected, one of 8191 is
    service().reset();
    auto padded = [](qsizetype size) {
        QByteArray body = R"({"state": false, "code": 99, "pad": ")";
        // Two bytes are held back for the closing quote and brace, so the body has exactly the
        // asked-for size. With a prefix of 37 bytes, 8192 takes 8153 fill characters.
        body += QByteArray(size - body.size() - 2, 'x');
        return body + "\"}";
    };
    script(QStringLiteral("/big"), padded(8192));
    request(Endpoint::get(kWeb + QStringLiteral("/big")));
    EXPECT_EQ(service().requests().size(), 1u);
    // The first answer is one byte below the limit and causes the resend, which takes the second
    // answer. Together with the single request for /big that makes three.
    script(QStringLiteral("/edge"), padded(8191));
    script(QStringLiteral("/edge"), R"({"state": true})");
    EXPECT_TRUE(request(Endpoint::get(kWeb + QStringLiteral("/edge"))).state);
    EXPECT_EQ(service().requests().size(), 3u);
}

TEST_F(APIClientTest, BusinessRateLimitPenalisesAndReturnsTheAnswer)
{
    // No code is given, so the message text alone must mark this answer as a rate limit.
    script(QStringLiteral("/files"), R"({"state": false, "message": "操作过于频繁，请稍后再试"})");
    const auto envelope = request(Endpoint::get(kWeb + QStringLiteral("/files")));
    EXPECT_FALSE(envelope.state);
    EXPECT_EQ(envelope.message, QStringLiteral("操作过于频繁，请稍后再试"));
    EXPECT_TRUE(m_succeeded.empty());
    EXPECT_TRUE(m_log.contains(QStringLiteral("频控业务码 webapi.zarn.example/files 冷却 2.000000s msg=操作过于频繁，请稍后再试")));
    // One rate limit sets two cool-downs: 2 s for this address and 1 s for the entry that covers
    // all addresses. The values are exact because the manual clock has not moved since.
    EXPECT_EQ(m_throttle->cooldownRemaining(QStringLiteral("webapi.zarn.example/files")), 2.0);
    EXPECT_EQ(m_throttle->cooldownRemaining(QStringLiteral("*")), 1.0);

    // the next request to the same address first waits out the cool-down
    m_clock->clearSleepLog();
    request(Endpoint::get(kWeb + QStringLiteral("/__test/echo")));
    EXPECT_EQ(m_clock->sleepLog(), std::vector<double>({1.0})) << "another address waits only for the global entry";
    script(QStringLiteral("/files"), R"({"state": true})");
    m_clock->clearSleepLog();
    // A second penalty without a success in between doubles the address's cool-down from 2 s to 4
    // s. The request then waits once, for the longer cool-down, not for both in turn.
    m_throttle->penalize(QStringLiteral("webapi.zarn.example/files"));
    request(Endpoint::get(kWeb + QStringLiteral("/files")));
    EXPECT_EQ(m_clock->sleepLog(), std::vector<double>({4.0}));
    EXPECT_FALSE(m_throttle->state(QStringLiteral("webapi.zarn.example/files")).has_value()) << "reset after success";
}

TEST_F(APIClientTest, HttpRateLimitIsRetriedOnceAfterTheCooldown)
{
    // Both statuses are treated as a rate limit. The throttle is kept between the rounds, so only
    // counts and texts are checked here, not the length of the waits.
    for (int status : {429, 405}) {
        service().reset();
        m_log.clear();
        script(QStringLiteral("/limited"), R"({"state": false})", status, 2);
        auto error = failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/limited")));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, APIError::http(status));
        EXPECT_EQ(service().requests().size(), 2u);
        const auto lines = m_log.messages().filter(QStringLiteral("频控 HTTP"));
        // Each of the two answers logs its own line: the first announces the resend, the second
        // says that the retry allowance is used up.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("，退避后重试一次"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("，重试额度已用尽"))) << lines[1].toStdString();
        // The pattern is anchored at both ends so that it counts the plain HTTP lines alone and
        // not the rate-limit lines, which also name the status.
        EXPECT_EQ(m_log.messages().filter(QRegularExpression(QStringLiteral("^HTTP %1 GET webapi.zarn.example/limited$").arg(status))).size(), 2);
    }
    // other statuses fail at once, without a resend or a penalty
    service().reset();
    // This 503 names no wait. With a Retry-After header the same status is sent once more, as the
    // next test shows.
    script(QStringLiteral("/broken"), "{}", 503);
    EXPECT_EQ(failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/broken"))), APIError::http(503));
    EXPECT_EQ(service().requests().size(), 1u);
    EXPECT_FALSE(m_throttle->state(QStringLiteral("webapi.zarn.example/broken")).has_value());
}

TEST_F(APIClientTest, ARetryAfterOfTheServiceSetsTheWaitBeforeTheOneResend)
{
    struct Row {
        int status;
        QByteArray retryAfter;
        double wait;
    };
    // A rate limit waits at least what the service asks, held to the throttle's 60 s hold; an
    // unavailable service that names a wait is asked once more after it.
    const Row rows[] = {{429, "7", 7.0}, {405, "1", 2.0}, {503, "3", 3.0}, {429, "86400", 60.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        service().reset();
        // A penalty left from the row before would lengthen the next wait, so each row gets a
        // fresh throttle. The client keeps the one it was built with and must be rebuilt too.
        m_throttle = quorvel::test::virtualTimeThrottle(m_clock);
        m_client = std::make_unique<APIClient>(m_store, czk::ClientInfo{}, m_throttle);
        ScriptedAnswer busy;
        busy.path = QStringLiteral("/busy");
        busy.status = row.status;
        busy.headers = {{"Retry-After", row.retryAfter}};
        busy.json = QByteArray(R"({"state": false})");
        service().script(busy);
        // Queued behind the busy answer, so it is the resend that succeeds and request() returns
        // normally.
        script(QStringLiteral("/busy"), R"({"state": true})");
        m_clock->clearSleepLog();
        request(Endpoint::get(kWeb + QStringLiteral("/busy")));
        EXPECT_EQ(service().requests().size(), 2u);
        // A single entry shows that the first sending did not wait and that the resend waited
        // once.
        EXPECT_EQ(m_clock->sleepLog(), std::vector<double>({row.wait}));
    }
}

TEST_F(APIClientTest, DetailLineOfAnUnsuccessfulAnswer)
{
    ScriptedAnswer answer;
    answer.path = QStringLiteral("/detail");
    answer.status = 502;
    answer.body = "a\r\nb";
    answer.headers = {{"X-Request-Id", "rid-1"}, {"Via", "edge"}};
    service().script(answer);
    // The error itself is dropped; this test is about the log line the failure leaves behind.
    failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/detail")));
    const auto lines = m_log.messages().filter(QStringLiteral("502 来源 "));
    ASSERT_EQ(lines.size(), 1);
    const QString line = lines[0];
    EXPECT_TRUE(line.contains(QStringLiteral(" Via=edge X-Request-Id=rid-1"))) << line.toStdString();
    // The carriage return and the line feed each become a space, hence two between a and b. The
    // body thus cannot break the entry into several log lines.
    EXPECT_TRUE(line.endsWith(QStringLiteral("body=「a  b」"))) << line.toStdString();
    // Via is listed before X-Request-Id although the service was given them the other way round.
    EXPECT_TRUE(line.contains(QStringLiteral(",Via,X-Request-Id]"))) << line.toStdString();

    service().reset();
    m_log.clear();
    // A 304 is still thrown as an HTTP error, but the detail line with source and body is written
    // from status 400 on.
    script(QStringLiteral("/moved"), "{}", 304);
    EXPECT_EQ(failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/moved"))), APIError::http(304));
    EXPECT_EQ(m_log.messages().size(), 1) << "only the HTTP line for a status below 400";
}

TEST_F(APIClientTest, BadRequestIsAnHttpFailureNotANetworkOne)
{
    ScriptedAnswer answer;
    answer.path = QStringLiteral("/bad");
    answer.status = 400;
    answer.body = "bad argument";
    service().script(answer);
    const auto error = failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/bad")));
    ASSERT_TRUE(error.has_value());
    // Qt reports a 400 as an error of the reply as well. The status has to be considered before
    // that error, or the caller would be told of a network problem.
    EXPECT_EQ(*error, APIError::http(400));
    EXPECT_EQ(error->userMessage(), QStringLiteral("服务暂不可用（HTTP 400）"));
    EXPECT_FALSE(error->isTransient());
    const auto lines = m_log.messages();
    // Exactly two lines are allowed, the HTTP line and the detail line, so a network failure
    // logged on top of them would fail here.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("HTTP 400 GET webapi.zarn.example/bad"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("400 来源 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("body=「bad argument」"))) << lines[1].toStdString();
}

TEST_F(APIClientTest, TransportFailuresCarryUserTexts)
{
    // The service closes the connection without answering, which gives a different text from the
    // time-out below.
    ScriptedAnswer dropped;
    dropped.path = QStringLiteral("/drop");
    dropped.drop = true;
    // Qt sends a request again (up to four times over TLS) when the connection dies first.
    dropped.times = 10;
    service().script(dropped);
    EXPECT_EQ(failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/drop"))),
              APIError::network(QStringLiteral("网络连接中断，请重试")));

    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 3s;
    service().script(slow);
    // The limit of 0.2 s is real time and far below the scripted 3 s, so the time-out must come
    // first. It stays set for the rest of this test.
    m_client->setRequestTimeout(0.2);
    const auto timedOut = failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/slow")));
    EXPECT_EQ(timedOut, APIError::network(QStringLiteral("网络连接超时，请稍后重试")));
    EXPECT_EQ(timedOut->userMessage(), QStringLiteral("网络异常：网络连接超时，请稍后重试"));

    // The space makes the host invalid. The request fails as a network error whose text repeats
    // the address as it was given.
    EXPECT_EQ(failure<APIError>(Endpoint::get(QStringLiteral("https://a b"))), APIError::network(QStringLiteral("无效URL：https://a b")));
    EXPECT_EQ(APIClient::networkErrorKey(-1006), QStringLiteral("无法解析服务器地址，请检查网络"));
    EXPECT_EQ(APIClient::networkErrorKey(-1100), QStringLiteral("网络连接失败，请检查网络后重试"));
}

TEST_F(APIClientTest, BothFormsOfCancellation)
{
    // cancelled while waiting in the throttle: the platform's cancellation error, unchanged
    m_clock->setAutoAdvance(false);
    m_throttle->penalize(QStringLiteral("webapi.zarn.example/files"));
    platform::CancelToken waiting;
    // A QCoro task starts running when it is called, not when it is awaited. With the clock
    // stopped it is already suspended in the throttle when the token is cancelled.
    auto task = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")), waiting);
    waiting.cancel();
    EXPECT_THROW(platform::runSync(std::move(task), 5s), platform::CancellationError);
    // The cancelled request was still in the throttle, so the service must not have seen it.
    EXPECT_TRUE(service().requests().empty());

    // cancelled during the exchange: APIError cancelled
    m_clock->setAutoAdvance(true);
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 5s;
    service().script(slow);
    platform::CancelToken exchanging;
    // The timer fires from the event loop while failure() blocks in it. The lambda holds a copy of
    // the token, and cancelling the copy reaches the request because copies share their state.
    QTimer::singleShot(100ms, qApp, [exchanging] { exchanging.cancel(); });
    const auto error = failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/slow")), exchanging);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->isCancelled());
    // Callers can test for either form with the one function, although the two errors have
    // different types.
    EXPECT_TRUE(platform::isCancellation(std::make_exception_ptr(*error)));
}

// At exit nothing may stay suspended on a request: shutdown() ends those sent with a token
// nobody will cancel, in the exchange and in the throttle, and refuses later ones unsent.
TEST_F(APIClientTest, ShutdownEndsEveryRequestWhateverItsToken)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 10s;
    service().script(slow);
    // Started while the clock still advances and no penalty is set, so this request gets through
    // to the exchange. The other one starts after both have changed and stays in the throttle.
    auto exchanging = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/slow")));
    m_clock->setAutoAdvance(false);
    m_throttle->penalize(QStringLiteral("webapi.zarn.example/files"));
    auto throttled = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")));
    // Without this wait the shutdown could come before the request has left, and the exchange
    // would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([] { return !service().requests().empty(); }, 5000)) << "the slow request is out";

    EXPECT_FALSE(m_client->isShutDown());
    m_client->shutdown();
    EXPECT_TRUE(m_client->isShutDown());
    try {
        // The limit of 3 s is shorter than the scripted delay of 10 s, so the task can only end in
        // time because the shutdown ended it.
        platform::runSync(std::move(exchanging), 3s);
        ADD_FAILURE() << "the request in flight answered";
    } catch (const APIError &error) {
        EXPECT_TRUE(error.isCancelled()) << error.what();
    }
    // The form of the error follows the place where the request was waiting, as with cancellation
    // by a token: the platform's own error from the throttle, an APIError from the exchange.
    EXPECT_THROW(platform::runSync(std::move(throttled), 3s), platform::CancellationError);

    const size_t sent = service().requests().size();
    try {
        request(Endpoint::get(kWeb + QStringLiteral("/later")));
        ADD_FAILURE() << "a request after the shutdown answered";
    } catch (const std::exception &error) {
        // Either cancellation form is accepted for a request refused up front. Other exceptions
        // are caught as well, but fail this check.
        EXPECT_TRUE(platform::isCancellation(error)) << error.what();
    }
    EXPECT_EQ(service().requests().size(), sent) << "nothing is sent after the shutdown";
}

TEST_F(APIClientTest, TypedRequestLogsDecodingAndBusinessFailures)
{
    // The body is valid JSON but a string, not an object, so it fails in decoding and not as an
    // HTTP or business error.
    script(QStringLiteral("/html"), "\"not an object\"");
    const auto error = failure<APIError>(Endpoint::get(kWeb + QStringLiteral("/html")));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Case::decoding);
    EXPECT_EQ(m_log.messages().filter(QStringLiteral("解码失败 webapi.zarn.example/html: ")).size(), 1);

    // Served twice, once signed out and once signed in, so that both forms of the SEID note in the
    // log can be compared. A business refusal comes back as an envelope and is not thrown.
    script(QStringLiteral("/refused"), R"({"state": false, "code": 31001, "error": "文件不存在"})", 200, 2);
    const auto loggedOut = request(Endpoint::get(kWeb + QStringLiteral("/refused")));
    EXPECT_FALSE(loggedOut.state);
    EXPECT_TRUE(m_log.contains(QStringLiteral("业务失败 webapi.zarn.example/refused code=31001 msg=文件不存在 SEID=nil…")));
    signIn();
    request(Endpoint::get(kWeb + QStringLiteral("/refused")));
    const auto lines = m_log.messages().filter(QStringLiteral("SEID="));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.last().contains(QStringLiteral("seid-value"))) << "the session cookie never reaches the log";
    // Only the presence and length of the cookie are logged. The 21 is the length of the value
    // that signIn() sets by default.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("SEID=present(len=21)…"))) << lines.last().toStdString();
    try {
        // A refusal turns into an exception only when the envelope is unwrapped. The user text is
        // then the service's own error text.
        loggedOut.unwrap();
        FAIL();
    } catch (const APIError &e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("文件不存在"));
    }
}

TEST_F(APIClientTest, UntypedRequestReturnsTheBodyAsItIs)
{
    ScriptedAnswer image;
    image.path = QStringLiteral("/avatar.png");
    // The first byte cannot begin a UTF-8 character, so an attempt to read the body as text or
    // JSON would fail or change it. The length is given explicitly.
    image.body = QByteArray("\x89PNG\r\n\x1a\n", 8);
    service().script(image);
    EXPECT_EQ(platform::runSync(m_client->requestData(Endpoint::get(kWeb + QStringLiteral("/avatar.png"))), 10s), image.body);
    EXPECT_TRUE(m_log.messages().filter(QStringLiteral("解码失败")).isEmpty());
}

TEST_F(APIClientTest, IntranetEnvironmentMovesServiceHostsOnly)
{
    m_client->setIntranetEnvironment(true);
    request(Endpoint::get(kWeb + QStringLiteral("/__test/echo")));
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].host, QStringLiteral("webapi.zarn-intranet.example"));
    // The log key uses the moved host and drops the trailing slash, so both spellings of a path
    // share one key.
    EXPECT_EQ(m_client->logKey(Endpoint::get(kWeb + QStringLiteral("/a/b/"))), QStringLiteral("webapi.zarn-intranet.example/a/b"));
    EXPECT_EQ(m_client->intranetURL(QUrl("https://zarn.example/x?y=1")), QUrl("https://zarn-intranet.example/x?y=1"));
    // The match must respect the dot before the domain. A name that merely ends in the same
    // letters is not moved.
    EXPECT_FALSE(m_client->intranetURL(QUrl("https://notzarn.example/x")).has_value());
    // A direct link on a foreign host is returned unchanged instead of being refused, and the log
    // line is written all the same.
    EXPECT_EQ(m_client->intranetDirectLink(QUrl("https://cdn.other.example/f")), QUrl("https://cdn.other.example/f"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("内网直链 cdn.other.example → cdn.other.example")));
    m_client->setIntranetEnvironment(false);
    // Text that is no address serves as its own key, so such a request can still be logged.
    EXPECT_EQ(m_client->logKey(Endpoint::get(QStringLiteral("not a url"))), QStringLiteral("not a url"));
}

namespace {

// The verification panel's stand-in: loads the captcha page and hands back its token.
QCoro::Task<std::optional<QString>> solveCaptcha(QUrl page, int *calls)
{
    // Counts each time the page is opened. The pointer has to stay valid until the coroutine ends,
    // while the address is taken by value and so survives the suspension.
    ++*calls;
    // The manager belongs to the coroutine and lives across the wait for the page. The page is
    // loaded past the client, without its throttle or cookies.
    auto manager = platform::makeNetworkAccessManager();
    platform::HttpRequest load;
    load.url = page;
    const auto response = co_await platform::exchange(*manager, load);
    const auto match = QRegularExpression(QStringLiteral("id=\"verify\" value=\"([^\"]+)\"")).match(QString::fromUtf8(response.body));
    // A page without the token gives an empty result, so the unlock would have nothing to send.
    if (!match.hasMatch())
        co_return std::nullopt;
    co_return match.captured(1);
}

} // namespace

TEST_F(APIClientTest, ConcurrentRequestsShareOneSecurityVerification)
{
    int calls = 0;
    // The lambda is no coroutine itself; it only passes its arguments on. The suspended task
    // therefore holds its own copies and does not depend on the lambda's captures.
    m_client->onSecurityVerificationRequired = [&calls](QUrl page, platform::CancelToken) { return solveCaptcha(page, &calls); };
    const QByteArray demand = R"({"state": false, "code": 911, "data": {"url": "https://v.example/x"}})";
    // Each path first demands the verification and then answers, so a request succeeds only if it
    // is sent again after the unlock.
    script(QStringLiteral("/files"), demand);
    script(QStringLiteral("/labels"), demand);
    script(QStringLiteral("/files"), R"({"state": true, "data": {"n": 1}})");
    script(QStringLiteral("/labels"), R"({"state": true, "data": {"n": 2}})");

    // Both tasks are started before either is waited for. Run one after the other, the second
    // demand would come after the first verification had ended and nothing would be shared.
    auto files = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")));
    auto labels = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/labels")));
    EXPECT_TRUE(platform::runSync(std::move(files), 10s).state);
    EXPECT_TRUE(platform::runSync(std::move(labels), 10s).state);
    EXPECT_EQ(calls, 1);

    const auto log = service().requests();
    int unlocks = 0, filesSent = 0, labelsSent = 0;
    for (const auto &r : log) {
        if (r.path == QStringLiteral("/user/ali_captcha")) {
            ++unlocks;
            EXPECT_EQ(r.host, QStringLiteral("webapi.zarn.example"));
            // The fields stand in key order and carry the device id set in SetUp. The token starts
            // with cv-, which shows that it was read from the page.
            EXPECT_TRUE(r.body.contains("ctype=web&device_id=" + kDeviceId.toUtf8() + "&scene=login&verify=cv-")) << r.body.toStdString();
        }
        filesSent += r.path == QStringLiteral("/files");
        labelsSent += r.path == QStringLiteral("/labels");
    }
    EXPECT_EQ(unlocks, 1);
    // Two sendings for each path: the one that met the demand and the one after the unlock.
    EXPECT_EQ(filesSent, 2);
    EXPECT_EQ(labelsSent, 2);
    // The verification is shared, but each request still logs its own demand and its own resend.
    EXPECT_EQ(m_log.messages().filter(QStringLiteral("账号风控 911 webapi.zarn.example/")).size(), 2);
    EXPECT_EQ(m_log.messages().filter(QStringLiteral("安全验证通过，重发原请求 ")).size(), 2);
    EXPECT_TRUE(m_log.contains(QStringLiteral("服务端验证地址=https://v.example/x")));
}

// Requests waiting for a verification end as cancelled at shutdown, whatever their tokens, and
// the verification's page is told to go; a request's own token ends only its own wait.
TEST_F(APIClientTest, ShutdownEndsTheVerificationAndEveryRequestWaitingForIt)
{
    // Lets the test watch the token handed to the page, which is a different one from the tokens
    // of the requests.
    std::optional<platform::CancelToken> pageToken;
    m_client->onSecurityVerificationRequired = [&pageToken](QUrl, platform::CancelToken token)
        -> QCoro::Task<std::optional<QString>> {
        // Stored before the first suspension, so the test can see that the page is open while the
        // coroutine sleeps.
        pageToken = token;
        // The page stays up until it is taken down.
        try {
            co_await platform::sleepFor(1h, token);
        } catch (const platform::CancellationError &) {
        }
        co_return std::nullopt;
    };
    // Three copies, one for each request below; there is no successful answer, since no resend may
    // happen.
    script(QStringLiteral("/files"), R"({"state": false, "code": 911})", 200, 3);
    platform::CancelToken mine;
    auto first = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")));
    auto second = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")));
    auto givenUp = m_client->request<czk::EmptyData>(Endpoint::get(kWeb + QStringLiteral("/files")), mine);
    // Requires the page to be open and all three requests to have been sent before anything is
    // cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageToken && service().requestsTo(QStringLiteral("/files")).size() == 3; }, 5000));

    mine.cancel();
    // True only if the task ends with a cancelled APIError. An answer gives false, and the
    // platform's own cancellation error is not caught and would fail the test.
    const auto endedCancelled = [](QCoro::Task<czk::APIEnvelope<czk::EmptyData>> task) {
        try {
            platform::runSync(std::move(task), 3s);
        } catch (const APIError &error) {
            return error.isCancelled();
        }
        return false;
    };
    EXPECT_TRUE(endedCancelled(std::move(givenUp)));
    EXPECT_FALSE(pageToken->isCancelled()) << "one caller going away leaves the verification to the others";

    m_client->shutdown();
    // Checked without running the event loop in between: shutdown() must cancel the page's token
    // before it returns.
    EXPECT_TRUE(pageToken->isCancelled());
    EXPECT_TRUE(endedCancelled(std::move(first)));
    EXPECT_TRUE(endedCancelled(std::move(second)));
    // A verification that was broken off has no token, so no unlock may be sent.
    EXPECT_TRUE(service().requestsTo(QStringLiteral("/user/ali_captcha")).empty());
    EXPECT_FALSE(m_log.contains(QStringLiteral("安全验证被用户取消"))) << "a shutdown is not the user giving up";
}

TEST_F(APIClientTest, FailedVerificationsHandTheDemandToTheCaller)
{
    const QByteArray demand = R"({"state": false, "code": 911})";

    // no handler installed
    script(QStringLiteral("/files"), demand);
    // Without a handler the demand is not an error: the caller receives the envelope with code 911
    // and nothing is sent again.
    auto envelope = request(Endpoint::get(kWeb + QStringLiteral("/files")));
    EXPECT_EQ(envelope.code, 911);

    // the user gave up: no unlock call
    m_client->onSecurityVerificationRequired = [](QUrl, platform::CancelToken) -> QCoro::Task<std::optional<QString>> { co_return QString(); };
    script(QStringLiteral("/files"), demand);
    EXPECT_EQ(request(Endpoint::get(kWeb + QStringLiteral("/files"))).code, 911);
    EXPECT_TRUE(m_log.contains(QStringLiteral("安全验证被用户取消")));

    // a token the service never issued
    m_client->onSecurityVerificationRequired = [](QUrl, platform::CancelToken) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("forged"); };
    script(QStringLiteral("/files"), demand);
    EXPECT_EQ(request(Endpoint::get(kWeb + QStringLiteral("/files"))).code, 911);
    EXPECT_TRUE(m_log.contains(QStringLiteral("安全验证解锁失败 code=911001 msg=验证未通过")));

    // the unlock call fails with HTTP 500
    script(QStringLiteral("/user/ali_captcha"), "{}", 500);
    script(QStringLiteral("/files"), demand);
    EXPECT_EQ(request(Endpoint::get(kWeb + QStringLiteral("/files"))).code, 911);
    EXPECT_TRUE(m_log.contains(QStringLiteral("安全验证解锁请求失败：http(status: 500)")));

    // a demand in the unlock answer itself starts no second verification
    script(QStringLiteral("/user/ali_captcha"), demand);
    script(QStringLiteral("/files"), demand);
    EXPECT_EQ(request(Endpoint::get(kWeb + QStringLiteral("/files"))).code, 911);
    EXPECT_TRUE(m_log.contains(QStringLiteral("安全验证解锁失败 code=911 msg=")));
}
