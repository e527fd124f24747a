// The stand-in service and its fixture together, seen through the program's own HTTP layer.
#include "tests/support/StandInExchangeTest.h"

#include "platform/net/UrlError.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using quorvel::test::LoggedRequest;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;
using namespace std::chrono_literals;

class StandInServiceTest : public quorvel::test::StandInExchangeTest {
protected:
    // Leaves every field but the address at HttpRequest's default, so tests that need a method,
    // headers or an idle timeout build their own request and call send.
    HttpResponse get(const QUrl &url)
    {
        HttpRequest request;
        request.url = url;
        return send(std::move(request));
    }
};

TEST_F(StandInServiceTest, StartsOnceAndAnswersHealthWithoutLoggingControlCalls)
{
    // The fixture works on the one shared service, so scripts and log entries belong to the whole
    // process, and the log counts in these tests hold only when nothing is left over from an
    // earlier test.
    EXPECT_EQ(&StandInService::shared(), &service());
    EXPECT_NE(service().httpPort(), service().httpsPort());
    EXPECT_TRUE(QFile::exists(service().caFile()));

    const HttpResponse health = get(service().httpUrl(QStringLiteral("/__fake/health")));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    // Paths under /__fake/ stay out of the log, while those under /__test/ are logged like
    // ordinary requests; other tests count on both.
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(StandInServiceTest, ScriptedAnswerKeepsRepeatedSetCookieFieldsAndIsUsedUp)
{
    ScriptedAnswer answer;
    answer.method = "POST";
    answer.path = QStringLiteral("/login");
    answer.status = 201;
    // The fields are a list of pairs and not a map, so Set-Cookie can stand twice and both cookies
    // can be checked in order below.
    answer.headers = {{"Set-Cookie", "SID=abc; Path=/; HttpOnly"}, {"Set-Cookie", "UID=42; Path=/"}, {"X-Trace", "t1"}};
    // The numbers show whether the text is passed on untouched: 9007199254740993 is 2^53 + 1,
    // which a double would round to 9007199254740992, and 1.0 could come back as 1 if the JSON
    // were parsed and written again.
    answer.json = R"({"state":1,"big":9007199254740993,"ratio":1.0})";
    service().script(answer);

    HttpRequest request;
    // The script names only /login, so it has to match whatever the query is; the log then gives
    // path and query separately.
    request.url = service().httpUrl(QStringLiteral("/login?from=test"));
    request.method = "POST";
    // The length is given because the literal holds a NUL: without it the array would end after
    // "user=a", 6 bytes instead of 8.
    request.body = QByteArray("user=a\0b", 8);
    const HttpResponse first = send(request);
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body, R"({"state":1,"big":9007199254740993,"ratio":1.0})");
    // The script sets no Content-Type; it comes with an answer given as json.
    EXPECT_EQ(first.header("content-type"), "application/json");
    EXPECT_EQ(first.header("x-trace"), "t1");
    const auto cookies = first.setCookies();
    ASSERT_EQ(cookies.size(), 2);
    EXPECT_EQ(cookies[0].name(), "SID");
    EXPECT_EQ(cookies[0].value(), "abc");
    EXPECT_TRUE(cookies[0].isHttpOnly());
    EXPECT_EQ(cookies[1].name(), "UID");
    EXPECT_EQ(cookies[1].value(), "42");

    // `times` was 1: the same request now finds neither a script nor a handler.
    EXPECT_EQ(send(request).status, 404);

    // Entries stand in order of arrival with rising ids. The 404 counts as completed too: the flag
    // says that the answer went out whole, not that it was a success.
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/login");
    EXPECT_EQ(log[0].query, "from=test");
    EXPECT_EQ(log[0].body, request.body);
    EXPECT_TRUE(log[0].scripted);
    EXPECT_TRUE(log[0].completed);
    EXPECT_FALSE(log[1].scripted);
    EXPECT_TRUE(log[1].completed);
    EXPECT_LT(log[0].id, log[1].id);
}

TEST_F(StandInServiceTest, AScriptWithQueryParametersAnswersOnlyTheRequestsCarryingThem)
{
    // Two calls to one path told apart by their query: the script answers the second.
    ScriptedAnswer list{.method = "POST", .path = QStringLiteral("/"), .status = 500,
                        .query = {{QStringLiteral("ac"), QStringLiteral("list")}}};
    // The script is good for one answer, so the order of the calls matters: the first two must
    // miss without using it up, the third takes it, and the fourth finds it gone although its
    // query matches.
    service().script(list);
    const auto post = [&](const QString &target) {
        HttpRequest request;
        request.url = service().httpUrl(target);
        request.method = "POST";
        return send(std::move(request)).status;
    };
    EXPECT_EQ(post(QStringLiteral("/?ac=renewal")), 404);
    EXPECT_EQ(post(QStringLiteral("/?act=list")), 404) << "a name is matched whole";
    EXPECT_EQ(post(QStringLiteral("/?ct=product&ac=list")), 500) << "other parameters may stand beside it";
    EXPECT_EQ(post(QStringLiteral("/?ac=list")), 404) << "used up";
}

TEST_F(StandInServiceTest, RoutedHostReachesServiceOverVerifiedTlsAndKeepsItsName)
{
    service().trustCa();
    // The guard needs a name to live until the end of the test; a temporary would be destroyed at
    // the end of this statement, before the first request is sent.
    quorvel::test::ServiceRouteGuard guard(service().route());

    HttpRequest request;
    // Names under .example are reserved and lead to no public server, so an answer can only come
    // by way of the route. The query holds an escaped character to show that it arrives still
    // escaped.
    request.url = QUrl(QStringLiteral("https://webapi.zarn.example/__test/echo?x=1&name=%E4%B8%AD"));
    request.method = "PUT";
    request.headers = {{"X-Probe", "7"}, {"Cookie", "a=1"}};
    request.body = "payload";
    const HttpResponse response = send(request);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const auto echo = nlohmann::json::parse(response.body.toStdString());
    EXPECT_EQ(echo.at("host"), "webapi.zarn.example");
    EXPECT_EQ(echo.at("method"), "PUT");
    EXPECT_EQ(echo.at("path"), "/__test/echo");
    EXPECT_EQ(echo.at("query"), "x=1&name=%E4%B8%AD");
    // The body comes back as Base64, which lets any bytes travel inside JSON: the 7 bytes of
    // "payload" become 12 characters, two of them padding.
    EXPECT_EQ(echo.at("body_b64"), "cGF5bG9hZA==");

    const auto log = service().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].host, "webapi.zarn.example");
    EXPECT_EQ(log[0].header("host"), "webapi.zarn.example");
    // Sent as X-Probe and asked for as X-PROBE: the log's header lookup ignores case.
    EXPECT_EQ(log[0].header("X-PROBE"), "7");
    EXPECT_EQ(log[0].header("cookie"), "a=1");
    EXPECT_FALSE(log[0].hasHeader("authorization"));

    // A script bound to one host answers that host only.
    ScriptedAnswer onlyWebapi{.path = QStringLiteral("/who"), .host = QStringLiteral("webapi.zarn.example"), .body = "webapi"};
    service().script(onlyWebapi);
    // The other host asks first, so this also shows that a miss leaves the script queued for the
    // request after it.
    EXPECT_EQ(get(QUrl(QStringLiteral("https://pan.zarn.example/who"))).status, 404);
    const HttpResponse who = get(QUrl(QStringLiteral("https://webapi.zarn.example/who")));
    EXPECT_EQ(who.status, 200);
    EXPECT_EQ(who.body, "webapi");
}

TEST_F(StandInServiceTest, HostOutsideTheCertificateFailsTheTlsCheck)
{
    // With the CA trusted, an unknown issuer cannot be the cause of the failure, which leaves the
    // host name as the reason.
    service().trustCa();
    quorvel::test::ServiceRouteGuard guard(service().route());
    try {
        get(QUrl(QStringLiteral("https://files.elsewhere.example/__test/echo")));
        FAIL() << "a host the certificate does not name was accepted";
    } catch (const platform::NetworkError &error) {
        EXPECT_EQ(error.code(), platform::UrlErrorCode::secureConnectionFailed) << error.what();
    }
    // The handshake fails before any HTTP is sent, so the service has no request to log.
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(StandInServiceTest, BrokenAnswersReachTheClientAsTransportFailures)
{
    struct Case {
        const char *name;
        ScriptedAnswer answer;
        int expectedCode;
    };
    // Stall sends 4 of its 10 bytes and then goes quiet, and delay holds the answer for 5 s; both
    // outlast the idle timeout of 300 ms set below.
    const Case cases[] = {
        // Qt sends a request once more after a connection lost before any answer, so the drop
        // is scripted for both attempts.
        {"drop", {.path = QStringLiteral("/drop"), .drop = true, .times = 2}, platform::UrlErrorCode::networkConnectionLost},
        {"stall", {.path = QStringLiteral("/stall"), .body = "0123456789", .stallAfter = 4}, platform::UrlErrorCode::timedOut},
        {"delay", {.path = QStringLiteral("/delay"), .delay = 5s}, platform::UrlErrorCode::timedOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the scripts and the log of the case before, since the loop at the end expects
        // every entry to carry this case's path.
        service().reset();
        service().script(c.answer);
        HttpRequest request;
        request.url = service().httpUrl(c.answer.path);
        request.idleTimeout = 300ms;
        try {
            send(request);
            // ADD_FAILURE lets the test go on to the log checks and the remaining cases, where
            // FAIL would return from it.
            ADD_FAILURE() << "the broken answer came through";
        } catch (const platform::NetworkError &error) {
            EXPECT_EQ(error.code(), c.expectedCode) << error.what();
        }
        const auto log = service().requests();
        // The number of entries is left open because a dropped request may arrive twice. The check
        // for an empty log is needed, as the loop below would pass without having looked at
        // anything.
        ASSERT_FALSE(log.empty());
        for (const LoggedRequest &seen : log) {
            EXPECT_EQ(seen.path, c.answer.path);
            EXPECT_TRUE(seen.scripted);
            EXPECT_FALSE(seen.completed);
        }
    }
}

TEST_F(StandInServiceTest, AGatedAnswerWaitsUntilTheTestOpensItsGate)
{
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/gated"));
    request.idleTimeout = 300ms;
    // Two uses are scripted because the first request takes one although it times out; with a
    // single use the second request would get a 404.
    service().script({.path = QStringLiteral("/gated"), .body = "held", .times = 2, .gate = QStringLiteral("g")});
    EXPECT_THROW(send(request), platform::NetworkError) << "the gate is shut";

    // Opened while the request waits (the open is sent from the event loop that runs it).
    request.idleTimeout = 10s;
    // The timer is set before send, which does not return until the answer is in. It fires after
    // 100 ms, well within the new idle timeout of 10 s.
    QTimer::singleShot(100ms, [&] { service().openGate(QStringLiteral("g")); });
    const HttpResponse answer = send(request);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "held");
}

TEST_F(StandInServiceTest, ResetClearsLogAndQueuedScripts)
{
    service().script({.path = QStringLiteral("/later"), .body = "scripted"});
    // Puts one entry into the log, so that the empty log after the reset proves something.
    EXPECT_EQ(get(service().httpUrl(QStringLiteral("/__test/echo"))).status, 200);
    ASSERT_EQ(service().requests().size(), 1u);

    service().reset();
    EXPECT_TRUE(service().requests().empty());
    // The 404 shows that the queued script is gone, and the single log entry below that counting
    // starts afresh.
    EXPECT_EQ(get(service().httpUrl(QStringLiteral("/later"))).status, 404);
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].scripted);
}

// A handler that works for seconds (the first SHA-1 of a large file) leaves the service's
// control calls answered meanwhile: a test's reset and log reads do not wait behind the work of
// an earlier test's requests. The file is new to the service on every run (its SHA-1 is kept).
TEST_F(StandInServiceTest, ControlCallsAreAnsweredWhileAHandlerHashesALargeFile)
{
    // Id128 writes the UUID as bare hex digits, which need no escaping in the JSON string. The
    // size is 1 GiB, enough to keep the handler busy hashing.
    const QByteArray body = R"({"name": "large-)" + QUuid::createUuid().toByteArray(QUuid::Id128)
                            + R"(.bin", "size": 1073741824})";
    const QByteArray request = "POST /__test/cdn/resource HTTP/1.1\r\nHost: cdn.zarncdn.example\r\n"
                               "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // A plain socket is used because the fixture's send would wait for the answer, while this test
    // has to act before it comes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(service().httpPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a connection closed by the peer into a failed check here instead of a
    // SIGPIPE that would end the test program.
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());

    // Reading the log is a control call: the request is in it once its handler has it.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !service().requestsTo(QStringLiteral("/__test/cdn/resource")).empty(); },
                                         60s));
    service().reset();
    char byte = 0;
    // Without waiting, recv gives -1 while nothing has arrived. An answer would give 1 and a
    // closed connection 0, so either of them fails the check.
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT), -1)
        << "the handler had answered before the control calls were: they waited behind its work";
    ::close(fd);
}

TEST_F(StandInServiceTest, RejectedScriptThrowsWithTheServiceReason)
{
    try {
        // A stall after 3 bytes of a 3-byte body would have nothing left to hold back, unlike the
        // 4 of 10 in the stall case above.
        service().script({.path = QStringLiteral("/x"), .body = "abc", .stallAfter = 3});
        FAIL() << "an impossible stall was queued";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("stall_after"), std::string::npos) << error.what();
    }
    // Text that is not JSON is refused with a different type: invalid_argument is a logic_error,
    // which the runtime_error handler above would not catch.
    EXPECT_THROW(service().script({.path = QStringLiteral("/x"), .json = QByteArray("{oops")}), std::invalid_argument);
}

} // namespace

TEST_F(StandInServiceTest, SignInHandsOutSessionCookiesOfTheDemoAccount)
{
    const auto cookies = service().signIn();
    ASSERT_EQ(cookies.size(), 4u);
    // The UID value begins with the account's id and an underscore, so the check covers whose
    // session it is without fixing the rest.
    EXPECT_TRUE(cookies.at(QStringLiteral("UID")).startsWith(QString::number(StandInService::kDemoUserId) + QLatin1Char('_')));
    EXPECT_FALSE(cookies.at(QStringLiteral("SEID")).isEmpty());
    // An id that cannot be signed in must throw, so a test never carries on with an empty set of
    // cookies.
    EXPECT_THROW(service().signIn(42), std::runtime_error);
}
