#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

// The folders a user chose last as destinations, newest first and at most kLimit, one list per
// scope and user in the user defaults (a JSON array of {"id", "name"}). Main thread.
class RecentTargetFolders {
public:
    static constexpr qsizetype kLimit = 10;

    enum class Scope { moveCopy, transfer };

    struct Entry {
        QString id;
        QString name;
        bool operator==(const Entry &) const = default;
    };

    // "FolderPicker.recentTargets" or "ShareReceive.recentTargets", then ".v2.user.<id>" for a
    // user id of at least 1, else ".v2.anonymous".
    static QString key(Scope scope, std::optional<qint64> userId);
    // Empty when nothing is stored or the stored value does not decode.
    static QList<Entry> load(platform::UserDefaults &defaults, Scope scope, std::optional<qint64> userId);
    static void save(platform::UserDefaults &defaults, const QList<Entry> &entries, Scope scope,
                     std::optional<qint64> userId);
    static void remove(platform::UserDefaults &defaults, const QString &id, Scope scope, std::optional<qint64> userId);
    // Puts (id, name) first; the root ("0") and a nameless folder are not remembered.
    static void remember(platform::UserDefaults &defaults, const QString &id, const QString &name, Scope scope,
                         std::optional<qint64> userId);
};

} // namespace quorvel
