/*
 * Mirrors the service's shortcut list and applies local changes before the service confirms them.
 * add() and remove() edit the list, raise m_changes and start send(); load() replaces the list
 * with the service's. m_changes and m_sending tell load() whether its answer may predate a local
 * change, and m_reloadWanted puts off the new reading until the last send() has finished.
 */
#include "Quorvel/foundation/components/ShortcutStore.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <utility>

namespace quorvel {

ShortcutStore::ShortcutStore(QObject *parent) : QObject(parent) {}

ShortcutStore::~ShortcutStore() = default;

void ShortcutStore::configure(czk::APIClient &client)
{
    if (m_fileService)
        return;
    m_fileService = std::make_shared<czk::FileService>(client);
    auto loading = load();
    Q_UNUSED(loading);
}

QCoro::Task<void> ShortcutStore::load()
{
    // This copy keeps the file service alive while the coroutine is suspended, even if the store
    // is destroyed meanwhile.
    const std::shared_ptr<czk::FileService> service = m_fileService;
    if (!service)
        co_return;
    QPointer<ShortcutStore> self(this);
    // Both values are taken before the request. A change that starts and finishes during the wait
    // leaves m_sending at 0 again, but m_changes has gone from, say, 4 to 5 and gives it away.
    const quint64 changes = m_changes;
    const bool duringChange = m_sending > 0;
    QList<czk::ShortcutEntry> entries;
    try {
        entries = co_await service->listShortcuts();
    } catch (...) {
        platform::logCaught("ShortcutStore：列出快捷方式");
        co_return;
    }
    if (!self)
        co_return;
    // A list asked for around a local change may not hold it yet: it would take back the
    // shortcut just added (or bring back one just removed). It is read again afterwards.
    if (duringChange || m_changes != changes || m_sending > 0) {
        // While a change is still on its way, the last send() does the reload; otherwise nobody
        // else would, so the list is asked for again here.
        if (m_sending > 0)
            m_reloadWanted = true;
        else
            co_await load();
        co_return;
    }
    QList<ShortcutFolder> items;
    items.reserve(entries.size());
    for (const czk::ShortcutEntry &entry : entries)
        items.append({entry.fileId, entry.fileName});
    setItems(std::move(items));
}

bool ShortcutStore::contains(const QString &id) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [&](const ShortcutFolder &item) { return item.id == id; });
}

void ShortcutStore::add(const QString &id, const QString &name)
{
    // A second add of a listed id stops here and sends no request, whatever name it brings.
    if (contains(id) || !m_fileService)
        return;
    QList<ShortcutFolder> items = m_items;
    items.append({id, name});
    setItems(std::move(items));
    ++m_changes;
    auto sending = send(id, true);
    Q_UNUSED(sending);
}

void ShortcutStore::remove(const QString &id)
{
    if (!m_fileService)
        return;
    QList<ShortcutFolder> items = m_items;
    // If the id is not listed, the list stays equal and no signal is sent, but the request still
    // goes out.
    items.removeIf([&](const ShortcutFolder &item) { return item.id == id; });
    setItems(std::move(items));
    ++m_changes;
    auto sending = send(id, false);
    Q_UNUSED(sending);
}

// The id is taken by value because the coroutine outlasts the caller's reference.
QCoro::Task<void> ShortcutStore::send(QString id, bool add)
{
    const std::shared_ptr<czk::FileService> service = m_fileService;
    QPointer<ShortcutStore> self(this);
    // Raised before the first suspension, so a load() started right after add() or remove()
    // already sees the change under way.
    ++m_sending;
    bool failed = false;
    try {
        co_await service->setShortcut(id, add);
    } catch (...) {
        platform::logCaught("ShortcutStore：设置快捷方式");
        failed = true;
    }
    // The counters belong to the store, so they may be touched only if it still exists.
    if (!self)
        co_return;
    --m_sending;
    // A refused change is undone by the service's own list.
    if (failed)
        m_reloadWanted = true;
    // Only the last send() to finish reloads, and the exchange resets the flag, so several refused
    // changes in flight together lead to one reload here.
    if (m_sending == 0 && std::exchange(m_reloadWanted, false))
        co_await self->load();
}

void ShortcutStore::setItems(QList<ShortcutFolder> items)
{
    // Lists are compared by order, id and name, so a folder renamed on the service still reaches
    // the view.
    if (items == m_items)
        return;
    m_items = std::move(items);
    emit itemsChanged();
}

} // namespace quorvel
