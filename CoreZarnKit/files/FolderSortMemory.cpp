#include "CoreZarnKit/files/FolderSortMemory.h"

#include "CoreZarnKit/files/StrictJson.h"
#include "platform/defaults/UserDefaults.h"

#include <QHash>
#include <QStringList>

namespace czk::FolderSortMemory {

namespace {

struct Store {
    QHash<QString, QString> entries;
    QStringList order;
};

Store readStore(qint64 userId, platform::UserDefaults &defaults)
{
    const auto bytes = defaults.data(defaultsKey(userId));
    if (!bytes)
        return {};
    try {
        const auto stored = strict::parseBody(*bytes);
        strict::requireObject(stored, "sort memory");
        const auto *entries = strict::optionalMember(stored, "entries");
        if (!entries)
            return {};
        strict::requireObject(*entries, "entries");
        Store store;
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            if (!it.value().is_string())
                return {};
            store.entries.insert(QString::fromStdString(it.key()), strict::toQString(it.value()));
        }
        for (const auto &id : strict::requiredArray(stored, "order")) {
            if (!id.is_string())
                return {};
            store.order.append(strict::toQString(id));
        }
        return store;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QString defaultsKey(qint64 userId)
{
    return QStringLiteral("folderSortMemory_%1").arg(userId);
}

std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId, platform::UserDefaults &defaults)
{
    const Store store = readStore(userId, defaults);
    auto it = store.entries.constFind(folderId);
    if (it == store.entries.cend())
        return std::nullopt;
    return FolderSortPreference::fromStoredText(it.value());
}

std::optional<FolderSortPreference> load(qint64 userId, const QString &folderId)
{
    return load(userId, folderId, platform::UserDefaults::standard());
}

void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference,
          platform::UserDefaults &defaults)
{
    Store store = readStore(userId, defaults);
    store.entries.insert(folderId, preference.storedText());
    store.order.removeAll(folderId);
    store.order.append(folderId);
    while (store.entries.size() > kMaxFolders && !store.order.isEmpty())
        store.entries.remove(store.order.takeFirst());

    try {
        nlohmann::json entries = nlohmann::json::object();
        for (auto it = store.entries.cbegin(); it != store.entries.cend(); ++it)
            entries[it.key().toStdString()] = it.value().toStdString();
        nlohmann::json order = nlohmann::json::array();
        for (const auto &id : store.order)
            order.push_back(id.toStdString());
        const nlohmann::json stored{{"entries", std::move(entries)}, {"order", std::move(order)}};
        defaults.set(defaultsKey(userId), QByteArray::fromStdString(stored.dump()));
    } catch (const std::exception &) {
        // Nothing is written; the store keeps its previous value.
    }
}

void save(qint64 userId, const QString &folderId, const FolderSortPreference &preference)
{
    save(userId, folderId, preference, platform::UserDefaults::standard());
}

} // namespace czk::FolderSortMemory
