// The loopback bridge's text protocol: parser limits to the byte, routes, bodies, answers,
// origins and the rate gate.
#include "CoreZarnKit/auth/WebLoginBridge.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Bridge = czk::WebLoginBridge;
using Outcome = Bridge::ParseOutcome;
using Error = Bridge::ParseError;

namespace {

const QString kOrigin = QStringLiteral("https://www.zarn.example");

Outcome incomplete()
{
    return Outcome{Outcome::Incomplete{}};
}
Outcome failure(Error error, std::optional<QString> origin = std::nullopt)
{
    return Outcome{Outcome::Failure{error, std::move(origin)}};
}
Outcome success(Bridge::Request request, std::optional<QString> origin = kOrigin)
{
    return Outcome{Outcome::Success{Bridge::ParsedRequest{std::move(request), std::move(origin)}}};
}
Bridge::Request status()
{
    return Bridge::Request{Bridge::Request::Status{}};
}
Bridge::Request authorize(const char *uid, qint64 time, const char *sign)
{
    return Bridge::Request{Bridge::Request::Authorize{uid, time, sign}};
}

// A request with the origin header and, when given, a body with its declared length.
QByteArray request(const QByteArray &line, const QByteArray &body = {}, const QByteArray &extraHeaders = {})
{
    QByteArray text = line + "\r\nHost: 127.0.0.1\r\nOrigin: " + kOrigin.toUtf8() + "\r\n" + extraHeaders;
    if (!body.isNull())
        text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

std::string describe(const Outcome &outcome)
{
    if (std::get_if<Outcome::Incomplete>(&outcome.value))
        return "incomplete";
    if (auto f = std::get_if<Outcome::Failure>(&outcome.value))
        return "failure(" + std::to_string(Bridge::statusCode(f->error)) + ", "
               + f->origin.value_or("<none>").toStdString() + ")";
    return "success";
}

} // namespace

namespace czk {
void PrintTo(const WebLoginBridge::ParseOutcome &outcome, std::ostream *out)
{
    *out << describe(outcome);
}
} // namespace czk

TEST(WebLoginBridgeTest, WaitsForTheHeaderBlockUpTo16384Bytes)
{
    EXPECT_EQ(Bridge::parseRequest(QByteArray(16384, 'a')), incomplete());
    EXPECT_EQ(Bridge::parseRequest(QByteArray(16385, 'a')), failure(Error::badRequest));
    EXPECT_EQ(Bridge::parseRequest("GET /status HTTP/1.1\r\nOrigin: x\r\n"), incomplete());
    // The limit is the whole block's, also when it arrives in one piece.
    const auto padded = [](qsizetype pad) {
        return "GET /status HTTP/1.1\r\nX-Pad: " + QByteArray(pad, 'p') + "\r\n\r\n";
    };
    const qsizetype fits = 16384 - padded(0).size();
    EXPECT_EQ(Bridge::parseRequest(padded(fits)), success(status(), std::nullopt));
    EXPECT_EQ(Bridge::parseRequest(padded(fits + 1)), failure(Error::badRequest));
    EXPECT_EQ(Bridge::parseRequest(padded(20 * 1024)), failure(Error::badRequest));
}

TEST(WebLoginBridgeTest, DeclaredBodyLengthLimits)
{
    const QByteArray head = "POST /authorize HTTP/1.1\r\nOrigin: " + kOrigin.toUtf8() + "\r\nContent-Length: ";
    EXPECT_EQ(Bridge::parseRequest(head + "16384\r\n\r\n{}"), incomplete()) << "16384 bytes are waited for";
    EXPECT_EQ(Bridge::parseRequest(head + "16385\r\n\r\n"), failure(Error::badRequest, kOrigin));
    EXPECT_EQ(Bridge::parseRequest(head + "-1\r\n\r\n"), failure(Error::badRequest, kOrigin));

    const QByteArray body = R"({"uid":"abc","time":1,"sign":"s"})";
    QByteArray padded = body + QByteArray(16384 - body.size(), ' ');
    EXPECT_EQ(Bridge::parseRequest(head + "16384\r\n\r\n" + padded), success(authorize("abc", 1, "s")));
    padded.chop(1);
    EXPECT_EQ(Bridge::parseRequest(head + "16384\r\n\r\n" + padded), incomplete());
    // Bytes beyond the declared length are not read.
    EXPECT_EQ(Bridge::parseRequest(head + QByteArray::number(body.size()) + "\r\n\r\n" + body + "garbage"),
              success(authorize("abc", 1, "s")));

    // A length that is no decimal integer counts as 0.
    EXPECT_EQ(Bridge::parseRequest("GET /status HTTP/1.1\r\nContent-Length: abc\r\n\r\n"), success(status(), std::nullopt));
    EXPECT_EQ(Bridge::parseRequest(head + "abc\r\n\r\n" + body), failure(Error::badRequest, kOrigin));
    EXPECT_EQ(Bridge::parseRequest(head + "99999999999999999999\r\n\r\n" + body), failure(Error::badRequest, kOrigin));
    EXPECT_EQ(Bridge::parseRequest(head + "+" + QByteArray::number(body.size()) + "\r\n\r\n" + body),
              success(authorize("abc", 1, "s")));
    // Without the header a POST has no body, which is no JSON.
    EXPECT_EQ(Bridge::parseRequest("POST /cancel HTTP/1.1\r\n\r\n{\"uid\":\"a\"}"), failure(Error::badRequest));
}

TEST(WebLoginBridgeTest, RequestLineAndRoutes)
{
    const QByteArray cancelBody = R"({"uid":"abc"})";
    struct Case {
        QByteArray bytes;
        Outcome expected;
    };
    const Case cases[] = {
        {"get /status\r\n\r\n", success(status(), std::nullopt)},
        {"GET   /status?x=1   HTTP/1.1\r\n\r\n", success(status(), std::nullopt)},
        {"GET ?" "?/status HTTP/1.1\r\n\r\n", success(status(), std::nullopt)},
        {"GET /Status HTTP/1.1\r\n\r\n", failure(Error::notFound)},
        {"GET ? HTTP/1.1\r\n\r\n", failure(Error::notFound)},
        {"OPTIONS /anything HTTP/1.1\r\n\r\n", success(Bridge::Request{Bridge::Request::Preflight{}}, std::nullopt)},
        {request("PUT /status HTTP/1.1"), failure(Error::methodNotAllowed, kOrigin)},
        {request("GET /authorize HTTP/1.1"), failure(Error::notFound, kOrigin)},
        {request("POST /status HTTP/1.1"), failure(Error::notFound, kOrigin)},
        {request("POST /cancel HTTP/1.1", cancelBody), success(Bridge::Request{Bridge::Request::Cancel{"abc"}})},
        {"GET\r\n\r\n", failure(Error::badRequest)},
        {"\r\n\r\n", failure(Error::badRequest)},
        {"GET /status HTTP/1.1\r\nX: \xff\r\n\r\n", failure(Error::badRequest)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bridge::parseRequest(c.bytes), c.expected) << c.bytes.toStdString();
}

TEST(WebLoginBridgeTest, HeaderNamesAndValues)
{
    auto originOf = [](const QByteArray &headers) -> std::optional<QString> {
        const auto outcome = Bridge::parseRequest("GET /status HTTP/1.1\r\n" + headers + "\r\n");
        const auto *ok = std::get_if<Outcome::Success>(&outcome.value);
        return ok ? ok->request.origin : std::optional<QString>(QStringLiteral("<not parsed>"));
    };
    EXPECT_EQ(originOf("Origin : https://a.example\r\n"), std::nullopt) << "a space before the colon names another header";
    EXPECT_EQ(originOf("origin:https://a.example\r\n"), QStringLiteral("https://a.example"));
    EXPECT_EQ(originOf("ORIGIN: \t https://a.example \xe3\x80\x80\r\n"), QStringLiteral("https://a.example"));
    EXPECT_EQ(Bridge::parseRequest("GET /status HTTP/1.1\r\nOrigin: https://a.example\r\norigin: https://b.example\r\n\r\n"),
              failure(Error::badRequest))
        << "two origins are refused, not settled by the last";
    EXPECT_EQ(originOf("no colon here\r\nOrigin: x\r\n"), QStringLiteral("x"));
}

TEST(WebLoginBridgeTest, AuthoriseAndCancelBodies)
{
    const QByteArray line = "POST /authorize HTTP/1.1";
    const QByteArray letters128(128, 'a');
    EXPECT_EQ(Bridge::parseRequest(request(line, R"({"uid":")" + letters128 + R"(","time":-5,"sign":"x","extra":[1]})")),
              success(authorize(letters128.constData(), -5, "x")));
    EXPECT_EQ(Bridge::parseRequest(request(line, R"({"uid":"A1","time":9223372036854775807,"sign":"签"})")),
              success(authorize("A1", 9223372036854775807LL, "签")));
    for (const QByteArray &body : {
             R"({"uid":")" + QByteArray(129, 'a') + R"(","time":1,"sign":"s"})",
             QByteArray(R"({"uid":"a-b","time":1,"sign":"s"})"),
             QByteArray(R"({"uid":"é","time":1,"sign":"s"})"),
             QByteArray(R"({"uid":"","time":1,"sign":"s"})"),
             QByteArray(R"({"uid":"a","time":"1","sign":"s"})"),
             QByteArray(R"({"uid":"a","time":1.5,"sign":"s"})"),
             QByteArray(R"({"uid":"a","time":9223372036854775808,"sign":"s"})"),
             QByteArray(R"({"uid":"a","time":true,"sign":"s"})"),
             QByteArray(R"({"uid":"a","time":1,"sign":""})"),
             QByteArray(R"({"uid":"a","time":1})"),
             QByteArray(R"([{"uid":"a","time":1,"sign":"s"}])"),
             QByteArray(R"({"uid":"a","time":1,"sign":"s"} x)"),
             QByteArray("{\"uid\":\"a\",\"time\":1,\"sign\":\"s\xff\"}"),
         })
        EXPECT_EQ(Bridge::parseRequest(request(line, body)), failure(Error::badRequest, kOrigin)) << body.toStdString();
    EXPECT_EQ(Bridge::parseRequest(request("POST /cancel HTTP/1.1", R"({"uid":"a-b"})")),
              failure(Error::badRequest, kOrigin));
}

TEST(WebLoginBridgeTest, AnswersCarryCorsHeadersOnlyForAllowedOrigins)
{
    EXPECT_EQ(Bridge::httpResponse(202, QStringLiteral("{}"), kOrigin, czk::ServiceHosts()),
              QByteArray("HTTP/1.1 202 Accepted\r\n"
                         "Access-Control-Allow-Origin: https://www.zarn.example\r\n"
                         "Vary: Origin\r\n"
                         "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
                         "Access-Control-Allow-Headers: Content-Type\r\n"
                         "Access-Control-Allow-Private-Network: true\r\n"
                         "Access-Control-Max-Age: 600\r\n"
                         "Content-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}"));
    EXPECT_EQ(Bridge::httpResponse(204, QStringLiteral("ignored"), std::nullopt, czk::ServiceHosts()),
              QByteArray("HTTP/1.1 204 No Content\r\nContent-Type: application/json\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n"));
    EXPECT_EQ(Bridge::httpResponse(403, QStringLiteral("{\"名\":1}"), QStringLiteral("https://evil.example"),
                                   czk::ServiceHosts()),
              QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\nContent-Length: 9\r\n"
                         "Connection: close\r\n\r\n{\"\xe5\x90\x8d\":1}"));
    for (int code : {200, 400, 404, 405, 409, 429, 500})
        EXPECT_TRUE(Bridge::httpResponse(code, {}, std::nullopt).startsWith(
            "HTTP/1.1 " + QByteArray::number(code) + " " + Bridge::reasonPhrase(code).toLatin1() + "\r\n"));
    EXPECT_EQ(Bridge::reasonPhrase(500), QStringLiteral("OK"));
    EXPECT_EQ(Bridge::reasonPhrase(429), QStringLiteral("Too Many Requests"));

    // An origin holding a line break never reaches the answer's headers.
    const QString injected = kOrigin + QStringLiteral("\nSet-Cookie: a=b");
    const auto parsed = Bridge::parseRequest("GET /status HTTP/1.1\r\nOrigin: " + injected.toUtf8() + "\r\n\r\n");
    const auto *ok = std::get_if<Outcome::Success>(&parsed.value);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->request.origin, injected) << "a bare line feed does not end a header line";
    const QByteArray answer = Bridge::httpResponse(200, QStringLiteral("{}"), ok->request.origin, czk::ServiceHosts());
    EXPECT_FALSE(answer.contains("Set-Cookie"));
    EXPECT_FALSE(answer.contains("Access-Control-Allow-Origin"));
}

TEST(WebLoginBridgeTest, AllowedOrigins)
{
    const czk::ServiceHosts hosts;
    EXPECT_EQ(Bridge::allowedDomains(hosts), QStringList({"zarn.example", "zarn-intranet.example"}));
    for (const char *origin : {"https://zarn.example", "https://www.zarn.example:8443", "https://A.ZARN.EXAMPLE",
                               "https://pay.zarn-intranet.example/path"})
        EXPECT_TRUE(Bridge::isAllowedOrigin(QString::fromUtf8(origin), hosts)) << origin;
    for (const char *origin : {"http://www.zarn.example", "HTTPS://www.zarn.example", "https://evilzarn.example",
                               "https://zarn.example.evil.example", "www.zarn.example", "https://", "null", "",
                               "https://www.zarn.example\r\nX: y", "https://www.zarn.example\x7f",
                               "https://www.zarn.example\t"})
        EXPECT_FALSE(Bridge::isAllowedOrigin(QString::fromUtf8(origin), hosts)) << origin;
    EXPECT_FALSE(Bridge::isAllowedOrigin(std::nullopt, hosts));
    EXPECT_FALSE(Bridge::isAllowedOrigin(QStringLiteral("https://www.zarn.example\u0085"), hosts));
}

TEST(WebLoginBridgeTest, StatusBody)
{
    Bridge::StatusPayload payload(QStringLiteral("1.2.3"), {42, QStringLiteral("演示"), std::nullopt});
    EXPECT_EQ(Bridge::jsonBody(payload),
              QStringLiteral(R"({"app":"quorvel","platform":"Mac","version":"1.2.3","loggedIn":true,)"
                             R"("user":{"userId":42,"nickname":"演示"}})"));
    payload.user.avatar = QStringLiteral("https://img.example/a.png");
    EXPECT_EQ(nlohmann::json::parse(Bridge::jsonBody(payload).toStdString())["user"]["avatar"],
              "https://img.example/a.png");
}

TEST(WebLoginBridgeTest, RateGateAdmitsFiveRequestsPerSecondOfMonotonicTime)
{
    using std::chrono::milliseconds;
    Bridge::RateGate gate;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(gate.allow(milliseconds(1000 + i * 100))) << i;
    EXPECT_FALSE(gate.allow(milliseconds(1500)));
    EXPECT_FALSE(gate.allow(milliseconds(1999)));
    EXPECT_EQ(gate.stamps.size(), 5u) << "refused requests are not stamped";
    EXPECT_TRUE(gate.allow(milliseconds(2000))) << "1.0 s after the first stamp it is gone";
    EXPECT_FALSE(gate.allow(milliseconds(2050)));

    Bridge::RateGate future;
    future.stamps = {std::chrono::seconds(10)};
    EXPECT_TRUE(future.allow(std::chrono::seconds(1)));
    EXPECT_EQ(future.stamps.size(), 2u) << "stamps in the future stay";
}

TEST(WebLoginBridgeTest, PlainIdentifiers)
{
    EXPECT_TRUE(Bridge::isPlainIdentifier(QString()));
    EXPECT_TRUE(Bridge::isPlainIdentifier(QStringLiteral("Ab09")));
    for (const char *text : {"a b", "a_b", "a-b", "é", "a\u0301", "１"})
        EXPECT_FALSE(Bridge::isPlainIdentifier(QString::fromUtf8(text))) << text;
}
