#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace czk {

// The login session: the service's cookies by name (plus the language cookie "zarn_lang"
// the client sets itself) and the signed-in user's id.
struct Session {
    std::map<QString, QString> cookies;
    qint64 userId = 0;

    bool operator==(const Session &) const = default;

    // The stored form: compact JSON {"cookies": {name: value}, "userId": integer}.
    QByteArray toJson() const;
    // Nothing when a member is missing, userId is not an integer or a cookie not a text.
    static std::optional<Session> fromJson(const QByteArray &bytes);
};

} // namespace czk
