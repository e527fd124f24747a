#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace czk {

// One request to the service's web API, as a service describes it: the method, the address,
// query pairs, form pairs or a raw body. Every service builds these; the API client turns
// them into what is sent (headers, cookies and encodings are the client's).
struct Endpoint {
    enum class Method { get, post };
    static QString toRaw(Method method);
    static std::optional<Method> methodFromRaw(const QString &raw);

    Method method = Method::get;
    QString urlString;
    // Added to the address's own query pairs. The order among them is not significant.
    QMap<QString, QString> query;
    std::optional<QMap<QString, QString>> form;
    std::optional<QByteArray> rawBody;
    // The content type of rawBody; not used for forms.
    std::optional<QString> contentType;
    // The most bytes of answer the caller takes. A longer answer is not read past them (the
    // request is ended there) and fails as one that does not decode.
    std::optional<qint64> maxAnswerBytes;

    bool operator==(const Endpoint &) const = default;

    static Endpoint get(const QString &urlString, const QMap<QString, QString> &query = {});
    static Endpoint post(const QString &urlString, const QMap<QString, QString> &query = {},
                         std::optional<QMap<QString, QString>> form = std::nullopt);
    static Endpoint postBody(const QString &urlString, const QByteArray &body,
                             std::optional<QString> contentType = std::nullopt);

    // The address with the query pairs written in; throws APIError::network with
    // "无效URL：" and the address when it is not a valid URI reference.
    QUrl makeURL() const;

    // The body of a form: pairs ordered by name (by code point), names and values
    // percent-encoded except for ASCII letters, digits and "-._~", joined by "=" and "&".
    static QByteArray formEncoded(const QMap<QString, QString> &form);
    // A yes or no as the service's query and form fields write it: "1" or "0".
    static QString flag(bool on);
    // The same encoding of pairs kept in the given order.
    static QByteArray formEncodedInOrder(const QList<std::pair<QString, QString>> &pairs);
};

// Orders texts by their Unicode code points (the order the service's form and cookie
// texts use), which differs from UTF-16 order only above the surrogate range.
bool codePointLess(const QString &a, const QString &b);

} // namespace czk
