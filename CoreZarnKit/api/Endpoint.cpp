#include "CoreZarnKit/api/Endpoint.h"

#include "CoreZarnKit/api/APIError.h"

#include <QUrlQuery>

#include <algorithm>
#include <vector>

namespace czk {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Characters a query may hold as they are (RFC 3986), less the pair delimiters "&" and "=".
bool isQueryAllowed(char c)
{
    if (isUnreserved(c))
        return true;
    switch (c) {
    case '!': case '$': case '\'': case '(': case ')': case '*': case '+': case ',': case ';':
    case ':': case '@': case '/': case '?':
        return true;
    default:
        return false;
    }
}

QByteArray percentEncode(const QString &text, bool (*allowed)(char))
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        if (allowed(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace

bool codePointLess(const QString &a, const QString &b)
{
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

QString Endpoint::toRaw(Method method)
{
    return method == Method::get ? QStringLiteral("GET") : QStringLiteral("POST");
}

std::optional<Endpoint::Method> Endpoint::methodFromRaw(const QString &raw)
{
    if (raw == QLatin1String("GET"))
        return Method::get;
    if (raw == QLatin1String("POST"))
        return Method::post;
    return std::nullopt;
}

Endpoint Endpoint::get(const QString &urlString, const QMap<QString, QString> &query)
{
    Endpoint e;
    e.method = Method::get;
    e.urlString = urlString;
    e.query = query;
    return e;
}

Endpoint Endpoint::post(const QString &urlString, const QMap<QString, QString> &query,
                        std::optional<QMap<QString, QString>> form)
{
    Endpoint e;
    e.method = Method::post;
    e.urlString = urlString;
    e.query = query;
    e.form = std::move(form);
    return e;
}

Endpoint Endpoint::postBody(const QString &urlString, const QByteArray &body, std::optional<QString> contentType)
{
    Endpoint e;
    e.method = Method::post;
    e.urlString = urlString;
    e.rawBody = body;
    e.contentType = std::move(contentType);
    return e;
}

QUrl Endpoint::makeURL() const
{
    QUrl url(urlString, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::network(QStringLiteral("无效URL：") + urlString);
    if (query.isEmpty())
        return url;

    // Pairs of the address's own query, decoded ("+" stays a plus), then ours.
    std::vector<std::pair<QString, std::optional<QString>>> pairs;
    if (const QString existing = url.query(QUrl::FullyEncoded); !existing.isEmpty()) {
        for (const auto &piece : existing.split(QLatin1Char('&'))) {
            const qsizetype eq = piece.indexOf(QLatin1Char('='));
            if (eq < 0)
                pairs.emplace_back(QUrl::fromPercentEncoding(piece.toUtf8()), std::nullopt);
            else
                pairs.emplace_back(QUrl::fromPercentEncoding(piece.left(eq).toUtf8()),
                                   QUrl::fromPercentEncoding(piece.mid(eq + 1).toUtf8()));
        }
    }
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        pairs.emplace_back(it.key(), it.value());

    QByteArray written;
    for (const auto &[name, value] : pairs) {
        if (!written.isEmpty())
            written += '&';
        written += percentEncode(name, isQueryAllowed);
        if (value) {
            written += '=';
            written += percentEncode(*value, isQueryAllowed);
        }
    }
    written.replace("+", "%2B");
    url.setQuery(QString::fromLatin1(written), QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::network(QStringLiteral("无效URL：") + urlString);
    return url;
}

QString Endpoint::flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QByteArray Endpoint::formEncoded(const QMap<QString, QString> &form)
{
    QList<std::pair<QString, QString>> pairs(form.keyValueBegin(), form.keyValueEnd());
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return codePointLess(a.first, b.first); });
    return formEncodedInOrder(pairs);
}

QByteArray Endpoint::formEncodedInOrder(const QList<std::pair<QString, QString>> &pairs)
{
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += percentEncode(name, isUnreserved);
        body += '=';
        body += percentEncode(value, isUnreserved);
    }
    return body;
}

} // namespace czk
