/*
 * Keeps two per-user records in the defaults as compact JSON bytes: the folder picker's view
 * settings and the lists of recent destinations. Both build their keys with userSuffix() and read
 * through storedJson(), so data that does not parse counts as absent. The recent lists are changed
 * by loading the whole list, editing it and saving it again under the same key.
 */
#include "Quorvel/foundation/components/FolderPickerStores.h"

#include "platform/defaults/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

namespace {

QString userSuffix(std::optional<qint64> userId)
{
    // No id, 0 and negative ids all share the one anonymous record; id 42 gives "user.42".
    if (userId && *userId >= 1)
        return QStringLiteral("user.%1").arg(*userId);
    return QStringLiteral("anonymous");
}

// The stored bytes as JSON; nothing when there are none or they do not parse.
std::optional<QJsonDocument> storedJson(platform::UserDefaults &defaults, const QString &key)
{
    const QVariant stored = defaults.object(key);
    // Only a byte array is taken, the type both save() functions write; the same JSON stored as a
    // string would count as absent.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

std::optional<QString> stringMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key gives an undefined value, so it fails here just like a number or null. An
    // empty string passes.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

namespace FolderPickerPreferences {

QString key(std::optional<qint64> userId)
{
    return QStringLiteral("FolderPicker.viewPrefs.v1.") + userSuffix(userId);
}

std::optional<Value> load(platform::UserDefaults &defaults, std::optional<qint64> userId)
{
    const auto document = storedJson(defaults, key(userId));
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->object();
    const auto sortField = stringMember(object, "sortField");
    const QJsonValue ascending = object.value(QLatin1String("ascending"));
    const auto timeColumn = stringMember(object, "timeColumn");
    const auto viewMode = stringMember(object, "viewMode");
    const auto filter = stringMember(object, "filter");
    // The kind of "ascending" is checked because toBool() would quietly turn a missing or mistyped
    // value into false.
    if (!sortField || !ascending.isBool() || !timeColumn || !viewMode || !filter)
        return std::nullopt;
    return Value{*sortField, ascending.toBool(), *timeColumn, *viewMode, *filter};
}

void save(platform::UserDefaults &defaults, const Value &value, std::optional<qint64> userId)
{
    const QJsonObject object{{QStringLiteral("sortField"), value.sortField},
                             {QStringLiteral("ascending"), value.ascending},
                             {QStringLiteral("timeColumn"), value.timeColumn},
                             {QStringLiteral("viewMode"), value.viewMode},
                             {QStringLiteral("filter"), value.filter}};
    defaults.set(key(userId), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace FolderPickerPreferences

namespace RecentTargetFolders {

QString rawValue(Scope scope)
{
    // These texts are part of the stored keys: changing one leaves the lists already saved under
    // it unread.
    return scope == Scope::transfer ? QStringLiteral("ShareReceive.recentTargets")
                                    : QStringLiteral("FolderPicker.recentTargets");
}

QString key(Scope scope, std::optional<qint64> userId)
{
    return rawValue(scope) + QStringLiteral(".v2.") + userSuffix(userId);
}

QList<Entry> load(platform::UserDefaults &defaults, Scope scope, std::optional<qint64> userId)
{
    const auto document = storedJson(defaults, key(scope, userId));
    if (!document || !document->isArray())
        return {};
    QList<Entry> entries;
    for (const QJsonValue &element : document->array()) {
        const QJsonObject object = element.toObject();
        const auto id = stringMember(object, "id");
        const auto name = stringMember(object, "name");
        // Entries already collected are dropped too. A later remember() then starts from an empty
        // list and overwrites the stored one. For an element that is no object, toObject() above
        // gives an empty object.
        if (!element.isObject() || !id || !name)
            return {};
        entries.append(Entry{*id, *name});
    }
    return entries;
}

// Writes the list as given; the order, the limit and the uniqueness of ids are kept by remember().
void save(platform::UserDefaults &defaults, const QList<Entry> &entries, Scope scope, std::optional<qint64> userId)
{
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(QJsonObject{{QStringLiteral("id"), entry.id}, {QStringLiteral("name"), entry.name}});
    defaults.set(key(scope, userId), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void remember(platform::UserDefaults &defaults, const QString &id, const QString &name, Scope scope,
              std::optional<qint64> userId)
{
    if (id == QLatin1String("0") || name.isEmpty())
        return;
    QList<Entry> entries = load(defaults, scope, userId);
    // The old entry goes before the new one is put first, so a folder chosen again moves up, takes
    // the new name and pushes nothing out: A, B, C becomes B, A, C after choosing B. A new id in a
    // full list makes eleven entries, and the resize drops the oldest.
    entries.removeIf([&](const Entry &entry) { return entry.id == id; });
    entries.prepend(Entry{id, name});
    if (entries.size() > kCapacity)
        entries.resize(kCapacity);
    save(defaults, entries, scope, userId);
}

void remove(platform::UserDefaults &defaults, const QString &id, Scope scope, std::optional<qint64> userId)
{
    // The list is written back even when the id was not in it; taking out the last entry stores an
    // empty array, which loads as an empty list.
    QList<Entry> entries = load(defaults, scope, userId);
    entries.removeIf([&](const Entry &entry) { return entry.id == id; });
    save(defaults, entries, scope, userId);
}

} // namespace RecentTargetFolders
} // namespace quorvel
