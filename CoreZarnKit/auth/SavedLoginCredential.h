#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk {

// The login the user asked the password screen to remember. It holds the password as typed, so
// it is kept only in the keychain (SavedLoginStore) and never written anywhere else or logged.
struct SavedLoginCredential {
    QString account;
    QString password;
    bool autoLogin = false;
    std::optional<qint64> userId;

    bool operator==(const SavedLoginCredential &) const = default;

    // True when the credential is that user's, or names no user.
    bool belongs(qint64 otherUserId) const { return !userId || *userId == otherUserId; }

    // {"account", "password", "autoLogin"} and "userId" only when known.
    QByteArray toJson() const;
    // Nothing unless "account" and "password" are strings; "autoLogin" missing or null reads as
    // false, "userId" missing or null as absent; a present value of another type fails.
    static std::optional<SavedLoginCredential> fromJson(const QByteArray &bytes);
};

} // namespace czk
