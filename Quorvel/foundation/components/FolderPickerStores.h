#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// How the folder picker last sorted, filtered and showed folders, per user: the bytes of one
// JSON object with five keys. Reading is strict: a missing key or a value of another JSON type
// makes the whole record absent; the texts themselves are not checked here.
namespace FolderPickerPreferences {

struct Value {
    QString sortField;
    bool ascending = true;
    QString timeColumn;
    QString viewMode;
    QString filter;
    bool operator==(const Value &) const = default;
};

// "FolderPicker.viewPrefs.v1.user.<id>" for an id of at least 1, else ".anonymous".
QString key(std::optional<qint64> userId);
std::optional<Value> load(platform::UserDefaults &defaults, std::optional<qint64> userId);
void save(platform::UserDefaults &defaults, const Value &value, std::optional<qint64> userId);

} // namespace FolderPickerPreferences

// The folders most recently chosen as a destination, per user and purpose: newest first, at
// most ten, each id once.
namespace RecentTargetFolders {

enum class Scope { moveCopy, transfer };

struct Entry {
    QString id;
    QString name;
    bool operator==(const Entry &) const = default;
};

inline constexpr int kCapacity = 10;

QString rawValue(Scope scope);
// The scope's raw value followed by ".v2.user.<id>" for an id of at least 1, else ".v2.anonymous".
QString key(Scope scope, std::optional<qint64> userId);
// Empty when nothing is stored or the list does not read (one bad entry spoils it all).
QList<Entry> load(platform::UserDefaults &defaults, Scope scope, std::optional<qint64> userId);
void save(platform::UserDefaults &defaults, const QList<Entry> &entries, Scope scope, std::optional<qint64> userId);
// Puts the folder first under the given name; the root "0" and an empty name change nothing.
void remember(platform::UserDefaults &defaults, const QString &id, const QString &name, Scope scope,
              std::optional<qint64> userId);
void remove(platform::UserDefaults &defaults, const QString &id, Scope scope, std::optional<qint64> userId);

} // namespace RecentTargetFolders
} // namespace quorvel
