/*
 * Turns the bytes of one connection into a typed request and builds the HTTP answer to it.
 * parseRequest works on all bytes received so far and keeps nothing between calls, so it has to be
 * called again with the longer buffer while it reports Incomplete. The origin it finds travels
 * with the success, and with refusals made once it is known, so that httpResponse can test it and
 * echo it. The size limits are checked before more bytes are asked for, so an oversized request is
 * refused rather than waited for.
 */
#include "CoreZarnKit/auth/WebLoginBridge.h"

#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

#include <QStringDecoder>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace czk {

namespace {

using Outcome = WebLoginBridge::ParseOutcome;

Outcome failure(WebLoginBridge::ParseError error, std::optional<QString> origin = std::nullopt)
{
    return Outcome{Outcome::Failure{error, std::move(origin)}};
}

Outcome success(WebLoginBridge::Request request, std::optional<QString> origin)
{
    return Outcome{Outcome::Success{WebLoginBridge::ParsedRequest{std::move(request), std::move(origin)}}};
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The empty test is needed because isPlainIdentifier accepts an empty text. A missing uid, one of
// 129 characters or one such as a-b gives nothing, which parseRequest answers with badRequest.
std::optional<QString> uidMember(const nlohmann::json &object)
{
    auto uid = jsonString(object, "uid");
    if (!uid || uid->isEmpty() || uid->size() > WebLoginBridge::kMaxUidLength
        || !WebLoginBridge::isPlainIdentifier(*uid))
        return std::nullopt;
    return uid;
}

std::optional<WebLoginBridge::Request> authorizeRequest(const nlohmann::json &object)
{
    auto uid = uidMember(object);
    auto it = object.find("time");
    // A JSON true or false is turned away here, before jsonWholeNumber sees the value.
    if (!uid || it == object.end() || it->is_boolean())
        return std::nullopt;
    auto time = jsonWholeNumber(*it);
    auto sign = jsonString(object, "sign");
    if (!time || !sign || sign->isEmpty())
        return std::nullopt;
    return WebLoginBridge::Request{WebLoginBridge::Request::Authorize{*uid, *time, *sign}};
}

std::optional<WebLoginBridge::Request> cancelRequest(const nlohmann::json &object)
{
    auto uid = uidMember(object);
    if (!uid)
        return std::nullopt;
    return WebLoginBridge::Request{WebLoginBridge::Request::Cancel{*uid}};
}

} // namespace

int WebLoginBridge::statusCode(ParseError error)
{
    switch (error) {
    case ParseError::badRequest:
        return 400;
    case ParseError::notFound:
        return 404;
    case ParseError::methodNotAllowed:
        return 405;
    }
    return 400;
}

QStringList WebLoginBridge::allowedDomains(const ServiceHosts &hosts)
{
    return {hosts.serviceDomain, hosts.intranetDomain};
}

QString WebLoginBridge::reasonPhrase(int statusCode)
{
    switch (statusCode) {
    case 202:
        return QStringLiteral("Accepted");
    case 204:
        return QStringLiteral("No Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 409:
        return QStringLiteral("Conflict");
    case 429:
        return QStringLiteral("Too Many Requests");
    // A new status needs its own case above, since a number not listed gets the phrase OK.
    default:
        return QStringLiteral("OK");
    }
}

WebLoginBridge::ParseOutcome WebLoginBridge::parseRequest(const QByteArray &bytes)
{
    // The terminator may start at offset 16380 at the latest, as 16380 + 4 is just the limit.
    // Without a terminator, 16384 bytes still count as Incomplete and 16385 are refused.
    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return bytes.size() > kMaxHeaderBytes ? failure(ParseError::badRequest) : Outcome{Outcome::Incomplete{}};
    // The limit holds for the whole block, also when it arrives in one piece.
    if (headerEnd + 4 > kMaxHeaderBytes)
        return failure(ParseError::badRequest);

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString header = decoder.decode(QByteArrayView(bytes).first(headerEnd));
    if (decoder.hasError())
        return failure(ParseError::badRequest);

    const QStringList lines = header.split(QStringLiteral("\r\n"));
    const QStringList requestLine = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (requestLine.size() < 2)
        return failure(ParseError::badRequest);
    const QString method = requestLine[0].toUpper();
    // Only the part before the question mark is compared, so /status?t=1 is read as /status.
    const QStringList targetPieces = requestLine[1].split(QLatin1Char('?'), Qt::SkipEmptyParts);
    const QString path = targetPieces.isEmpty() ? QString() : targetPieces.first();

    std::map<QString, QString> headers;
    int origins = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = lines[i].left(colon).toLower();
        // The map holds one value for each name, so a repeated Origin would not show in it; the
        // lines are counted apart.
        origins += name == QLatin1String("origin") ? 1 : 0;
        headers[name] = trimmedBlanks(lines[i].mid(colon + 1)).toString();
    }
    // A browser sends one Origin: with two, which one the origin test read would be a guess.
    if (origins > 1)
        return failure(ParseError::badRequest);
    std::optional<QString> origin;
    if (auto it = headers.find(QStringLiteral("origin")); it != headers.end())
        origin = it->second;

    qint64 length = 0;
    if (auto it = headers.find(QStringLiteral("content-length")); it != headers.end())
        length = signedDecimal(it->second).value_or(0); // anything unreadable declares nothing
    // A body over the limit is refused from its declared length alone, before any of it is
    // awaited.
    if (length < 0 || length > kMaxBodyBytes)
        return failure(ParseError::badRequest, origin);

    const QByteArrayView body = QByteArrayView(bytes).sliced(headerEnd + 4);
    if (body.size() < length)
        return Outcome{Outcome::Incomplete{}};

    if (method == QLatin1String("OPTIONS"))
        return success(Request{Request::Preflight{}}, origin);
    const bool get = method == QLatin1String("GET");
    const bool post = method == QLatin1String("POST");
    if (get && path == QLatin1String("/status"))
        return success(Request{Request::Status{}}, origin);
    const bool authorize = post && path == QLatin1String("/authorize");
    const bool cancel = post && path == QLatin1String("/cancel");
    if (authorize || cancel) {
        // Bytes beyond the declared length are ignored. With no Content-Length the length is 0 and
        // the empty text does not parse, so such a POST ends in badRequest.
        const QByteArrayView json = body.first(length);
        // With exceptions off, a parse failure gives a discarded value, for which is_object is
        // false, so malformed JSON and a JSON array take the same way out.
        const auto object = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
        if (!object.is_object())
            return failure(ParseError::badRequest, origin);
        auto request = authorize ? authorizeRequest(object) : cancelRequest(object);
        if (!request)
            return failure(ParseError::badRequest, origin);
        return success(std::move(*request), origin);
    }
    // A known method with no matching path is notFound, for example GET /authorize; other methods
    // such as PUT end in methodNotAllowed whatever the path.
    if (get || post)
        return failure(ParseError::notFound, origin);
    return failure(ParseError::methodNotAllowed, origin);
}

QByteArray WebLoginBridge::httpResponse(int statusCode, const QString &body, const std::optional<QString> &origin,
                                        const ServiceHosts &hosts)
{
    QString text = QStringLiteral("HTTP/1.1 ") + QString::number(statusCode) + QLatin1Char(' ')
                   + reasonPhrase(statusCode) + QStringLiteral("\r\n");
    // The allowed origin is named instead of a wildcard, and Vary tells caches that the answer
    // depends on it. For another origin the status and body still go out, but a browser then keeps
    // them from the page's script.
    if (origin && isAllowedOrigin(origin, hosts)) {
        text += QStringLiteral("Access-Control-Allow-Origin: ") + *origin + QStringLiteral("\r\n");
        text += QStringLiteral("Vary: Origin\r\n");
        text += QStringLiteral("Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n");
        text += QStringLiteral("Access-Control-Allow-Headers: Content-Type\r\n");
        text += QStringLiteral("Access-Control-Allow-Private-Network: true\r\n");
        text += QStringLiteral("Access-Control-Max-Age: 600\r\n");
    }
    // A 204 answer carries no body, so one passed in is dropped and the length is 0. The length is
    // counted in UTF-8 bytes, not characters: a lone é counts 2.
    const QByteArray bodyBytes = statusCode == 204 ? QByteArray() : body.toUtf8();
    text += QStringLiteral("Content-Type: application/json\r\nContent-Length: ") + QString::number(bodyBytes.size())
            + QStringLiteral("\r\nConnection: close\r\n\r\n");
    return text.toUtf8() + bodyBytes;
}

QString WebLoginBridge::jsonBody(const StatusPayload &payload)
{
    // ordered_json keeps the members in the order written here. An absent avatar is left out
    // rather than written as null, and an exception while building or dumping gives an empty
    // object.
    try {
        nlohmann::ordered_json user = {{"userId", payload.user.userId},
                                       {"nickname", payload.user.nickname.toStdString()}};
        if (payload.user.avatar)
            user["avatar"] = payload.user.avatar->toStdString();
        const nlohmann::ordered_json body = {{"app", payload.app.toStdString()},
                                             {"platform", payload.platform.toStdString()},
                                             {"version", payload.version.toStdString()},
                                             {"loggedIn", payload.loggedIn},
                                             {"user", user}};
        return QString::fromStdString(body.dump());
    } catch (const std::exception &) {
        return QStringLiteral("{}");
    }
}

bool WebLoginBridge::isAllowedOrigin(const std::optional<QString> &origin, const ServiceHosts &hosts)
{
    if (!origin)
        return false;
    // The origin is echoed into the answer's headers: a control character (CR, LF above all)
    // could add header lines of the sender's choosing.
    for (QChar c : *origin) {
        if (isControl(c))
            return false;
    }
    // The scheme is compared as written; QUrl would lower-case it.
    if (!origin->startsWith(QLatin1String("https:")))
        return false;
    const QUrl url(*origin, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    return ServiceHosts::isInDomains(url.host(), allowedDomains(hosts));
}

// The ranges cover ASCII only; QChar::isLetterOrNumber would also accept letters and digits of
// other scripts.
bool WebLoginBridge::isPlainIdentifier(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

bool WebLoginBridge::RateGate::allow(std::chrono::nanoseconds now)
{
    // Stamps that have aged a full window are dropped before the rest are counted. With five
    // requests admitted at 0, 100, 200, 300 and 400 ms, one at 900 ms is refused and one at 1000
    // ms admitted, as the stamp at 0 has then aged out. A refused request leaves no stamp, so
    // repeated tries do not lengthen the wait.
    std::erase_if(stamps, [now](std::chrono::nanoseconds stamp) { return now - stamp >= kRateWindow; });
    if (stamps.size() >= size_t(kRateLimit))
        return false;
    stamps.push_back(now);
    return true;
}

} // namespace czk
