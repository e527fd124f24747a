/*
 * Holds the type tree as one flat list, where a node with parent 0 is a type and any other a
 * category, and answers questions about it by scanning that list. load() fills it; addType(),
 * addCategory(), rename() and remove() first ask the service through changeOnService() and touch
 * the list after it returns true, so a refused change leaves the copy as it was. The choice is
 * kept apart from the tree as bare ids, which is why label() must cope with an id that has no
 * node.
 */
#include "Quorvel/features/medialibrary/MediaTypePickerViewModel.h"

#include "CoreZarnKit/support/SpaceTrim.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <algorithm>

namespace quorvel {

MediaTypePickerViewModel::MediaTypePickerViewModel(ScreenServices services, QList<qint64> selected,
                                                     MediaPickerLibrary library, QObject *parent)
    : MediaPickerModel(services, std::move(library), parent), m_selected(selected)
{
}

void MediaTypePickerViewModel::setSelected(QList<qint64> ids)
{
    if (m_selected.set(ids))
        emit changed();
}

QList<czk::ListenType> MediaTypePickerViewModel::roots() const
{
    QList<czk::ListenType> found;
    for (const auto &node : m_allTypes) {
        if (node.parentId == 0)
            found << node;
    }
    return found;
}

QList<czk::ListenType> MediaTypePickerViewModel::children(qint64 parentId) const
{
    QList<czk::ListenType> found;
    for (const auto &node : m_allTypes) {
        // The search is matched against the category's own name, not its type's: with "ro" typed,
        // "Rock" stays and "Jazz" goes.
        if (node.parentId == parentId && (search().isEmpty() || node.name.contains(search(), Qt::CaseInsensitive)))
            found << node;
    }
    return found;
}

// Hands out a copy, so what the caller holds stays valid when m_allTypes changes later.
std::optional<czk::ListenType> MediaTypePickerViewModel::node(qint64 id) const
{
    const auto found = std::find_if(m_allTypes.begin(), m_allTypes.end(), [&](const auto &n) { return n.id == id; });
    return found == m_allTypes.end() ? std::nullopt : std::optional<czk::ListenType>(*found);
}

// With {5, "Music", 0} and {9, "Jazz", 5} held, 5 gives "Music", 9 gives "Music/Jazz" and 12 gives
// "#12"; once 5 is removed, 9 gives "Jazz".
QString MediaTypePickerViewModel::label(qint64 id) const
{
    const std::optional<czk::ListenType> found = node(id);
    if (!found)
        return u'#' + QString::number(id);
    if (found->parentId == 0)
        return found->name;
    const std::optional<czk::ListenType> parent = node(found->parentId);
    if (parent && !parent->name.isEmpty())
        return parent->name + u'/' + found->name;
    return found->name;
}

bool MediaTypePickerViewModel::hasChildren(qint64 id) const
{
    // Ignores the search, unlike children(): a search that hides the categories must not make
    // their type look empty when its deletion is asked for.
    return std::any_of(m_allTypes.begin(), m_allTypes.end(), [&](const auto &n) { return n.parentId == id; });
}

void MediaTypePickerViewModel::toggle(qint64 id)
{
    m_selected.toggle(id);
    emit changed();
}

std::optional<qint64> MediaTypePickerViewModel::firstRoot() const
{
    const auto found = std::find_if(m_allTypes.begin(), m_allTypes.end(), [](const auto &n) { return n.parentId == 0; });
    return found == m_allTypes.end() ? std::nullopt : std::optional<qint64>(found->id);
}

QCoro::Task<void> MediaTypePickerViewModel::load()
{
    // The model can be destroyed while the request runs, so self is tested before any member is
    // used again; the local shared pointer keeps the service alive meanwhile.
    QPointer<MediaTypePickerViewModel> self(this);
    const std::shared_ptr<MediaPickerService> service = this->service();
    const quint64 generation = beginLoad();
    QList<czk::ListenType> tree;
    try {
        tree = co_await service->fetchTypes(lifetime().child());
    } catch (...) {
        platform::logCaught("MediaTypePickerViewModel：读取类型");
    }
    // Also drops the result of a load that a newer one has overtaken. After a failed request tree
    // is still empty and replaces the list below.
    if (!self || !isNewestLoad(generation))
        co_return;
    m_allTypes = tree;
    if (!activeRoot())
        holdListed(firstRoot());
    endLoad(generation);
}

QCoro::Task<void> MediaTypePickerViewModel::addType(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    qint64 id = 0;
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            // Writes into a local of the suspended coroutine, so the new id is at hand once
            // changeOnService() returns.
            id = co_await service.saveType(trimmed, 0, std::nullopt, std::move(token));
        });
    if (!agreed)
        co_return;
    m_allTypes << czk::ListenType{id, trimmed, 0};
    holdListed(id);
    emit changed();
}

QCoro::Task<void> MediaTypePickerViewModel::addCategory(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty() || !activeRoot())
        co_return;
    // Read before the request: listing another type while it runs does not move the new category.
    const qint64 parentId = *activeRoot();
    qint64 id = 0;
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            id = co_await service.saveType(trimmed, parentId, std::nullopt, std::move(token));
        });
    if (!agreed)
        co_return;
    m_allTypes << czk::ListenType{id, trimmed, parentId};
    emit changed();
}

QCoro::Task<void> MediaTypePickerViewModel::rename(qint64 id, QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    const std::optional<czk::ListenType> current = node(id);
    if (trimmed.isEmpty() || !current)
        co_return;
    // Sent back unchanged with the new name, so the node keeps its place in the tree.
    const qint64 parentId = current->parentId;
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.saveType(trimmed, parentId, id, std::move(token));
        });
    if (agreed)
        renameHeld(m_allTypes, id, trimmed);
}

QCoro::Task<void> MediaTypePickerViewModel::remove(qint64 id)
{
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.deleteType(id, std::move(token));
        });
    if (!agreed)
        co_return;
    m_allTypes.removeIf([&](const auto &n) { return n.id == id; });
    m_selected.remove(id);
    // Compared after the node has left the list, so firstRoot() cannot return the type just
    // deleted; with no type left, nothing is listed.
    if (activeRoot() == id)
        holdListed(firstRoot());
    emit changed();
}

QList<qint64> MediaTypePickerViewModel::storedRecents(const platform::UserDefaults &defaults, const QString &key)
{
    return storedPickerRecents<qint64>(defaults, key);
}

QList<qint64> MediaTypePickerViewModel::storedRecents() const
{
    return storedKeys<qint64>(library().typeRecentsKey);
}

void MediaTypePickerViewModel::saveRecents()
{
    storeRecents(library().typeRecentsKey, m_selected.keys());
}

} // namespace quorvel
