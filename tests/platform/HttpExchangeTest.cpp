// The program's HTTP exchange against the stand-in service: answers, cancellation, our own
// time-out, redirects and the cookie jar that keeps nothing.
#include "tests/support/StandInExchangeTest.h"

#include "platform/net/UrlError.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::HttpRequest;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

// Adds one helper to the base fixture, which supplies send(), service() and m_manager: a thrown
// NetworkError becomes a plain code that a test can compare with a UrlErrorCode.
class HttpExchangeTest : public quorvel::test::StandInExchangeTest {
protected:
    // Returns the code of the NetworkError that send() throws, or 0 when send() returns an answer.
    // No other kind of exception is caught here, so one leaves the helper and reaches the test.
    int failureCode(HttpRequest request, platform::CancelToken token = {})
    {
        try {
            send(std::move(request), token);
        } catch (const platform::NetworkError &error) {
            return error.code();
        }
        // Any answer ends up here, whatever its status: a 500 counts as 0 just as a 200 does.
        return 0;
    }
};

} // namespace

TEST_F(HttpExchangeTest, UnsuccessfulStatusesAreAnswersNotFailures)
{
    ScriptedAnswer answer;
    answer.path = QStringLiteral("/boom");
    answer.status = 500;
    answer.body = "server broke";
    answer.headers = {{"X-Trace-Id", "t-1"}};
    service().script(answer);
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/boom"));
    const auto response = send(request);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "server broke");
    // Scripted as X-Trace-Id and asked for in lower case: header lookup must ignore case.
    EXPECT_EQ(response.header("x-trace-id"), "t-1");
}

// Qt attaches an error of its own to each unsuccessful status (a 400 is a protocol error, a 407
// a proxy error): every status with a status line must still come back as an answer.
TEST_F(HttpExchangeTest, EveryUnsuccessfulStatusIsAnAnswerWhateverQtMakesOfIt)
{
    const int statuses[] = {400, 401, 403, 404, 405, 407, 409, 410, 418, 429, 451, 500, 501, 502, 503, 504, 599};
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        for (const int status : statuses) {
            SCOPED_TRACE(method.toStdString() + " " + std::to_string(status));
            // Body and trace header both carry the status ("answer 404" and "t-404"), so an answer
            // left over from an earlier round cannot pass for this one.
            const QByteArray body = "answer " + QByteArray::number(status);
            ScriptedAnswer answer;
            answer.method = method;
            answer.path = QStringLiteral("/status");
            answer.status = status;
            answer.body = body;
            answer.headers = {{"X-Trace-Id", "t-" + QByteArray::number(status)}};
            service().script(answer);
            HttpRequest request;
            request.url = service().httpUrl(QStringLiteral("/status"));
            request.method = method;
            if (method == "POST")
                request.body = "a=1";
            // Declared outside the try so that the checks after it can read it.
            platform::HttpResponse response;
            try {
                response = send(request);
            } catch (const platform::NetworkError &error) {
                // Recorded without leaving the loops, so one bad status does not hide the result
                // of those after it.
                ADD_FAILURE() << "failed as a network error " << error.code() << ": " << error.detail().toStdString();
                continue;
            }
            EXPECT_EQ(response.status, status);
            EXPECT_EQ(response.header("x-trace-id"), "t-" + QByteArray::number(status));
            EXPECT_EQ(response.body, body);
        }
    }
    // 17 statuses by 2 methods make 34 requests; a silent resend of any of them would raise the
    // count.
    EXPECT_EQ(service().requests().size(), 2 * std::size(statuses)) << "each request sent once";
}

TEST_F(HttpExchangeTest, CancelledBeforeTheStartSendsNothing)
{
    platform::CancelToken token;
    // Cancelled before send() is called, so the empty log below shows that the token is looked at
    // before anything goes out.
    token.cancel();
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/__test/echo"));
    EXPECT_THROW(send(request, token), platform::CancellationError);
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(HttpExchangeTest, CancellationAbortsTheExchangeInFlight)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 5s;
    service().script(slow);
    platform::CancelToken token;
    // The lambda holds a copy of the token, so this relies on copies sharing one cancelled state.
    // The timer can fire only because send() keeps this thread's event loop turning while it
    // waits.
    QTimer::singleShot(100ms, qApp, [token] { token.cancel(); });
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/slow"));
    EXPECT_THROW(send(request, token), platform::CancellationError);
    const auto log = service().requests();
    // One logged request shows that the cancellation came after the service had been reached,
    // unlike in the test above. The assertion also guards log[0].
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].completed) << "the service never finished an answer";
}

TEST_F(HttpExchangeTest, ARequestCancelledWhileItsConnectionOpensHoldsUpNoOther)
{
    service().trustCa();
    HttpRequest request;
    request.url = service().httpsUrl(QStringLiteral("/__test/echo"));
    platform::CancelToken first;
    bool firstEnded = false;
    // The lambda captures nothing and takes what it needs as parameters: those are kept in the
    // coroutine's frame, while captures would belong to a closure that is gone after this
    // statement. The manager and the flag are still references and must outlive the task.
    auto firstTask = [](QNetworkAccessManager &manager, HttpRequest r, platform::CancelToken token,
                        bool &ended) -> QCoro::Task<void> {
        // The cancellation is swallowed here so that the flag is set however the exchange ends.
        try {
            co_await platform::exchange(manager, r, token);
        } catch (...) {
        }
        ended = true;
    }(*m_manager, request, first, firstEnded);
    // The task has run up to its first wait, and the event loop has not turned since, so the
    // connection is still opening when the token is cancelled.
    first.cancel();
    // The first task holds its own copy of the request, so this limit applies to the second alone.
    // If the abandoned connection blocked it, the test would fail after 3 s of silence.
    request.idleTimeout = 3s;
    EXPECT_EQ(send(request).status, 200) << "the next request to the host goes through";
    EXPECT_TRUE(firstEnded);
}

// A manager that goes deletes its replies without a word: the exchange waiting on one ends as a
// cancellation, and its coroutine's frame (with all it holds) is freed.
TEST_F(HttpExchangeTest, AReplyDestroyedWithItsManagerEndsTheExchangeAsACancellation)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 5s;
    service().script(slow);
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/slow"));
    // Its destructor clears the flag, which makes the end of the coroutine's locals visible from
    // outside. A coroutine left suspended for good would keep the flag true.
    struct FrameAlive {
        bool &alive;
        ~FrameAlive() { alive = false; }
    };
    bool alive = true;
    auto waiting = [](QNetworkAccessManager &manager, HttpRequest r, bool &frameAlive) -> QCoro::Task<void> {
        FrameAlive local{frameAlive};
        co_await platform::exchange(manager, std::move(r));
    }(*m_manager, request, alive);
    // Destroyed while the exchange waits for an answer 5 s away, so neither an answer nor a token
    // can be what ends it.
    m_manager.reset();
    // The 10 s limit is there for a coroutine that is never resumed.
    EXPECT_THROW(platform::runSync(std::move(waiting), 10s), platform::CancellationError);
    EXPECT_FALSE(alive);
}

TEST_F(HttpExchangeTest, IdleTimeOutIsATimeOutNotACancellation)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 3s;
    service().script(slow);
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/slow"));
    // The service stays silent for 3 s, fifteen times this limit, so the limit passes long before
    // the answer could come.
    request.idleTimeout = 200ms;
    EXPECT_EQ(failureCode(request), platform::UrlErrorCode::timedOut);
}

TEST_F(HttpExchangeTest, IdleTimeOutWaitsWhileTheSenderHoldsTheBody)
{
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    slow.delay = 600ms;
    slow.body = "late";
    service().script(slow);
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/slow"));
    // The answer takes 600 ms, about six of these limits, so the request survives only if isHeld
    // puts the time-out off again and again.
    request.idleTimeout = 100ms;
    int asked = 0;
    request.isHeld = [&asked] {
        ++asked;
        return true;
    };
    EXPECT_EQ(send(request).body, "late");
    // Shows that the answer arrived because isHeld was consulted, and not because the limit was
    // ignored.
    EXPECT_GT(asked, 0);
}

TEST_F(HttpExchangeTest, TransportFailuresMapToUrlErrorCodes)
{
    // Qt sends a request once more when the connection dies before any answer: drop both.
    ScriptedAnswer dropped;
    dropped.path = QStringLiteral("/drop");
    dropped.drop = true;
    dropped.times = 2;
    service().script(dropped);
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/drop"));
    EXPECT_EQ(failureCode(request), platform::UrlErrorCode::networkConnectionLost);

    HttpRequest refused;
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused before any HTTP is spoken.
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_EQ(failureCode(refused), platform::UrlErrorCode::cannotConnectToHost);
}

// A bounded answer is taken up to its bound and no further: one that declares more ends at its
// head, and one that declares nothing (chunked) is counted as it comes and its reply ended once it
// passes, so the service gets to write little beyond the bound and the connection's buffers.
TEST_F(HttpExchangeTest, AnAnswerPastItsBoundIsNotReadFurther)
{
    // 1 << 20 is 1,048,576 bytes. The three rounds send exactly that, one byte more, and 64 times
    // as much.
    constexpr qint64 kBound = 1 << 20;
    const QByteArray whole(kBound, 'x');
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/bounded"));
    request.maxBodyBytes = kBound;
    service().script(ScriptedAnswer{.path = QStringLiteral("/bounded"), .body = whole});
    EXPECT_EQ(send(request).body, whole) << "an answer of the bound itself";

    // 1,048,577 bytes: the smallest answer that must fail, which pins the bound as inclusive.
    service().script(ScriptedAnswer{.path = QStringLiteral("/bounded"), .body = whole + 'x'});
    EXPECT_EQ(failureCode(request), platform::UrlErrorCode::dataLengthExceedsMaximum) << "a declared length past it";

    constexpr qint64 kSent = qint64(64) << 20;
    // The service pads the two-byte body up to 64 MiB, so only counting the bytes as they arrive
    // can reveal the excess.
    service().script(ScriptedAnswer{.path = QStringLiteral("/bounded"), .body = "{}", .padTo = kSent});
    EXPECT_EQ(failureCode(request), platform::UrlErrorCode::dataLengthExceedsMaximum);
    const auto logged = service().requestsTo(QStringLiteral("/bounded"));
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_FALSE(logged.back().completed);
    // The limit of 32 MiB is far above the 1 MiB bound on purpose: socket buffers on both sides
    // take in data that the client never reads, and their size varies.
    EXPECT_LT(logged.back().answerBytesSent, kSent / 2) << "the reply was ended, not read to its end";
}

TEST_F(HttpExchangeTest, RedirectsAreRefusedOrFollowedWithoutCredentialsAcrossHosts)
{
    // The same service and port under another host name, which is enough to make the redirect
    // cross hosts.
    const QString target = QStringLiteral("http://localhost:%1/__test/echo").arg(service().httpPort());
    HttpRequest request;
    request.url = service().httpUrl(QStringLiteral("/__test/redirect"));
    // The target is percent-encoded so that it stays a single query value; the status parameter is
    // added after it, outside the encoding.
    request.url.setQuery(QStringLiteral("to=") + QString::fromLatin1(QUrl::toPercentEncoding(target)) + QStringLiteral("&status=302"));
    // Two headers that carry credentials and one that does not, so the test can tell selective
    // removal from dropping every header.
    request.headers = {{"Cookie", "SEID=secret"}, {"Authorization", "Bearer x"}, {"X-Keep", "1"}};

    // With the redirect mode left at its default, the 302 itself is the answer and its Location is
    // left to the caller.
    const auto refused = send(request);
    EXPECT_EQ(refused.status, 302);
    EXPECT_EQ(refused.header("location"), target.toUtf8());

    request.redirects = platform::RedirectMode::follow;
    const auto followed = send(request);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.url, QUrl(target));
    const auto log = service().requests();
    // log[0] is the refused request, log[1] the first hop of the followed one, and log[2] its
    // second hop, to localhost.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].header("cookie"), "SEID=secret") << "same host as asked for";
    EXPECT_EQ(log[2].host, QStringLiteral("localhost"));
    EXPECT_FALSE(log[2].hasHeader("cookie")) << "the session must not follow to another host";
    EXPECT_FALSE(log[2].hasHeader("authorization"));
    EXPECT_EQ(log[2].header("x-keep"), "1");
}

TEST_F(HttpExchangeTest, TheCookieJarKeepsNothing)
{
    ScriptedAnswer setter;
    setter.path = QStringLiteral("/set");
    setter.headers = {{"Set-Cookie", "SEID=abc; Path=/"}};
    service().script(setter);
    HttpRequest first;
    first.url = service().httpUrl(QStringLiteral("/set"));
    // The cookie is still readable from the answer that set it; only keeping it for later requests
    // is ruled out.
    EXPECT_EQ(send(first).setCookies().size(), 1);
    HttpRequest second;
    // Same host, and Path=/ covers this path, so a jar that kept cookies would send SEID here.
    second.url = service().httpUrl(QStringLiteral("/__test/echo"));
    send(second);
    const auto log = service().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[1].hasHeader("cookie"));
}

TEST(ServiceRoute, ParsesTheEnvironmentForm)
{
    // The http address comes first and the https one second; both name the same host, which the
    // route holds once beside the two ports.
    const auto route = platform::parseServiceRoute(QStringLiteral("http://127.0.0.1:8080,https://127.0.0.1:8443"));
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(*route, (platform::ServiceRoute{QStringLiteral("127.0.0.1"), 8080, 8443}));
    // Refused in turn: a scheme other than http or https, two addresses with different hosts, and
    // an address without a port.
    EXPECT_FALSE(platform::parseServiceRoute(QStringLiteral("ftp://127.0.0.1:21")).has_value());
    EXPECT_FALSE(platform::parseServiceRoute(QStringLiteral("http://127.0.0.1:1,https://10.0.0.1:2")).has_value());
    EXPECT_FALSE(platform::parseServiceRoute(QStringLiteral("http://127.0.0.1")).has_value());
}
