#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace czk {

// A friend of the signed-in user (or an account allowed to open a link). Identity: id, never
// empty and never "0" in a contact the kit builds.
struct Contact {
    QString id;
    QString name;
    std::optional<QUrl> avatarURL;
    bool isVIP = false;
    // The friend group it is filed under; "0" when none.
    QString gid = QStringLiteral("0");
    bool operator==(const Contact &) const = default;
};

struct ContactPage {
    QList<Contact> items;
    // The service's friend count.
    qint64 total = 0;
    bool operator==(const ContactPage &) const = default;
};

struct FriendGroup {
    QString id;
    QString name;
    qint64 count = 0;
    bool isSystem = false;
    bool operator==(const FriendGroup &) const = default;
};

} // namespace czk
