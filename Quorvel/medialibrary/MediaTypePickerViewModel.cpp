/*
 * Keeps the type tree as one flat list in which parentId links a category to its type, and answers
 * the picker's questions by scanning it. Edits follow one path: trim the name, send the request,
 * check that the model still exists and the call succeeded, then change the local list and emit
 * changed(). That check has to follow every wait, because the model can be destroyed while a
 * request is under way.
 */
#include "Quorvel/medialibrary/MediaTypePickerViewModel.h"

#include "CoreZarnKit/support/SpaceTrim.h"
#include "Quorvel/components/PickerSearch.h"
#include "Quorvel/medialibrary/MediaPickerSupport.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/ScreenServices.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <algorithm>

namespace quorvel {

// Members are initialised in declaration order, so m_library is already filled when it makes the
// service.
MediaTypePickerViewModel::MediaTypePickerViewModel(ScreenServices services, QList<qint64> selected,
                                                     MediaPickerLibrary library, QObject *parent)
    : QObject(parent), m_services(services), m_library(std::move(library)), m_defaults(&services.defaults),
      m_service(m_library.makeService(services.api)), m_selected(withoutRepeats(selected))
{
}

MediaTypePickerViewModel::~MediaTypePickerViewModel()
{
    m_lifetime.cancel();
}

void MediaTypePickerViewModel::setSelected(QList<qint64> ids)
{
    QList<qint64> unique = withoutRepeats(ids);
    // Compared after repeats are removed, so a list differing only in repeats signals nothing.
    // Order counts: [3, 5] and [5, 3] are different choices.
    if (unique == m_selected)
        return;
    m_selected = std::move(unique);
    emit changed();
}

void MediaTypePickerViewModel::setActiveRoot(std::optional<qint64> id)
{
    if (setIfChanged(m_activeRoot, id))
        emit changed();
}

QVariant MediaTypePickerViewModel::activeRootValue() const
{
    return pickerIdValue(m_activeRoot);
}

void MediaTypePickerViewModel::setActiveRootValue(const QVariant &id)
{
    setActiveRoot(pickerIdFrom(id));
}

void MediaTypePickerViewModel::setSearch(const QString &search)
{
    if (setIfChanged(m_search, search))
        emit changed();
}

QList<czk::ListenType> MediaTypePickerViewModel::roots() const
{
    QList<czk::ListenType> found;
    for (const auto &node : m_allTypes) {
        // A parentId of 0 marks a type; any other value is the id of the type a category belongs
        // to.
        if (node.parentId == 0)
            found << node;
    }
    return found;
}

QList<czk::ListenType> MediaTypePickerViewModel::children(qint64 parentId) const
{
    QList<czk::ListenType> found;
    for (const auto &node : m_allTypes) {
        if (node.parentId == parentId && (m_search.isEmpty() || node.name.contains(m_search, Qt::CaseInsensitive)))
            found << node;
    }
    return found;
}

std::optional<czk::ListenType> MediaTypePickerViewModel::node(qint64 id) const
{
    const auto found = std::find_if(m_allTypes.begin(), m_allTypes.end(), [&](const auto &n) { return n.id == id; });
    return found == m_allTypes.end() ? std::nullopt : std::optional<czk::ListenType>(*found);
}

// For example, category 7 "Jazz" under type 3 "Music" reads "Music/Jazz", and id 7 without a node
// reads "#7".
QString MediaTypePickerViewModel::label(qint64 id) const
{
    const std::optional<czk::ListenType> found = node(id);
    if (!found)
        return u'#' + QString::number(id);
    if (found->parentId == 0)
        return found->name;
    // The parent can be missing, since remove() takes a type out of the list and leaves its
    // categories there.
    const std::optional<czk::ListenType> parent = node(found->parentId);
    if (parent && !parent->name.isEmpty())
        return parent->name + u'/' + found->name;
    return found->name;
}

bool MediaTypePickerViewModel::hasChildren(qint64 id) const
{
    return std::any_of(m_allTypes.begin(), m_allTypes.end(), [&](const auto &n) { return n.parentId == id; });
}

void MediaTypePickerViewModel::toggle(qint64 id)
{
    // Removing one match is enough because the choice holds no id twice. An id chosen again goes
    // to the end.
    if (!m_selected.removeOne(id))
        m_selected << id;
    emit changed();
}

std::optional<qint64> MediaTypePickerViewModel::firstRoot() const
{
    const auto found = std::find_if(m_allTypes.begin(), m_allTypes.end(), [](const auto &n) { return n.parentId == 0; });
    return found == m_allTypes.end() ? std::nullopt : std::optional<qint64>(found->id);
}

void MediaTypePickerViewModel::startLoad()
{
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaTypePickerViewModel::load()
{
    QPointer<MediaTypePickerViewModel> self(this);
    // Numbers this load. If a second load starts while the first waits, the first comes back with
    // 1 against a counter of 2 and leaves the tree and the loading flag to the second.
    const quint64 generation = ++m_loadGeneration;
    // A local share of the service keeps it alive for the request even if the model goes away
    // during the wait.
    const std::shared_ptr<MediaPickerService> service = m_service;
    m_isLoading = true;
    emit changed();
    QList<czk::ListenType> tree;
    try {
        tree = co_await service->fetchTypes(m_lifetime.child());
    } catch (...) {
        platform::logCaught("MediaTypePickerViewModel：读取类型");
    }
    // The order of the tests matters: the counter is a member and may be read only once self is
    // known to be alive.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_allTypes = tree;
    if (!m_activeRoot)
        m_activeRoot = firstRoot();
    m_isLoading = false;
    emit changed();
}

bool MediaTypePickerViewModel::succeeded(const std::exception_ptr &failure)
{
    // The old text is kept for comparison, so the same error twice in a row emits nothing. Success
    // emits nothing here either; callers signal after editing the tree.
    const std::optional<QString> before = m_errorMessage;
    if (pickerCallSucceeded(failure, m_errorMessage))
        return true;
    if (m_errorMessage != before)
        emit changed();
    return false;
}

QCoro::Task<void> MediaTypePickerViewModel::addType(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    QPointer<MediaTypePickerViewModel> self(this);
    qint64 id = 0;
    // A failure comes back as a value instead of being thrown. The lambda may capture locals by
    // reference because they live in this coroutine's frame, which waits here until the call is
    // over.
    const std::exception_ptr failure = (co_await attemptPickerCall(
        m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            // Parent 0 makes the node a type, and the empty id asks for a new node where rename()
            // passes an existing one. The id returned goes into the local copy.
            id = co_await service.saveType(trimmed, 0, std::nullopt, std::move(token));
        })).failure;
    if (!self || !self->succeeded(failure))
        co_return;
    m_allTypes << czk::ListenType{id, trimmed, 0};
    m_activeRoot = id;
    emit changed();
}

QCoro::Task<void> MediaTypePickerViewModel::addCategory(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty() || !m_activeRoot)
        co_return;
    // Copied before the wait, so listing another type meanwhile does not move the new category.
    const qint64 parentId = *m_activeRoot;
    QPointer<MediaTypePickerViewModel> self(this);
    qint64 id = 0;
    const std::exception_ptr failure = (co_await attemptPickerCall(
        m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            id = co_await service.saveType(trimmed, parentId, std::nullopt, std::move(token));
        })).failure;
    if (!self || !self->succeeded(failure))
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
    // The parent is sent back along with the new name, so a renamed category stays under its type.
    // An id without a node has sent nothing.
    const qint64 parentId = current->parentId;
    QPointer<MediaTypePickerViewModel> self(this);
    const std::exception_ptr failure = (co_await attemptPickerCall(
        m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.saveType(trimmed, parentId, id, std::move(token));
        })).failure;
    if (!self || !self->succeeded(failure))
        co_return;
    // Looked up again: other answers may have changed the tree meanwhile.
    const auto found = std::find_if(m_allTypes.begin(), m_allTypes.end(), [&](const auto &n) { return n.id == id; });
    if (found == m_allTypes.end())
        co_return;
    found->name = trimmed;
    emit changed();
}

QCoro::Task<void> MediaTypePickerViewModel::remove(qint64 id)
{
    QPointer<MediaTypePickerViewModel> self(this);
    const std::exception_ptr failure = (co_await attemptPickerCall(
        m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.deleteType(id, std::move(token));
        })).failure;
    if (!self || !self->succeeded(failure))
        co_return;
    m_allTypes.removeIf([&](const auto &n) { return n.id == id; });
    m_selected.removeAll(id);
    // Runs after the node has left the list, so firstRoot() cannot pick it again. When no type
    // remains, no type is listed.
    if (m_activeRoot == id)
        m_activeRoot = firstRoot();
    emit changed();
}

QList<qint64> MediaTypePickerViewModel::storedRecents(const platform::UserDefaults &defaults, const QString &key)
{
    const std::optional<QVariantList> stored = defaults.array(key);
    if (!stored)
        return {};
    QList<qint64> ids;
    for (const QVariant &value : *stored) {
        // One value of another type discards the whole list, not just itself: a stored [4, "x"]
        // reads as empty.
        if (value.typeId() != QMetaType::LongLong)
            return {};
        ids << value.toLongLong();
    }
    return ids;
}

QList<qint64> MediaTypePickerViewModel::storedRecents() const
{
    return storedRecents(*m_defaults, m_library.typeRecentsKey);
}

void MediaTypePickerViewModel::saveRecents()
{
    QVariantList stored;
    for (qint64 id : mergedRecents(storedRecents(), m_selected, kRecentsLimit))
        stored << QVariant::fromValue(id);
    m_defaults->set(m_library.typeRecentsKey, stored);
    emit changed();
}

QString MediaTypePickerViewModel::errorText(const std::exception_ptr &error)
{
    // The namespace must be spelled out; the bare name would find this member and call itself
    // without end.
    return quorvel::errorText(error);
}

} // namespace quorvel
