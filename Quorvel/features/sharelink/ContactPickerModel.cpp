/*
 * Loads the friend list, the recent contacts and the friend groups one after another, and turns
 * them into a filtered list of rows with a selection on top. A change of keyword, category or
 * loaded list goes through refreshVisible, which recomputes the shown contacts and hands them to
 * the rows object, in place or as a reset. The selection is kept twice, as a hash by id and as a
 * list of ids in the order chosen, and the two must change together. The rows hold no copy of it:
 * they ask through a callback, so a selection change has to be published to them.
 */
#include "Quorvel/features/sharelink/ContactPickerModel.h"

#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// Spaces and tabs at both ends go; a line break typed into the field stays.
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The keys run parallel to the contacts: filteredContacts reads the key at the index of the
// contact, so a list and its keys must be replaced together.
QStringList foldedNames(const QList<czk::Contact> &contacts)
{
    QStringList keys;
    keys.reserve(contacts.size());
    for (const czk::Contact &contact : contacts)
        keys << contact.name.toCaseFolded();
    return keys;
}

QVariantMap contactRow(const czk::Contact &contact)
{
    return {{QStringLiteral("id"), contact.id},
            {QStringLiteral("name"), contact.name},
            {QStringLiteral("avatar"), contact.avatarURL ? contact.avatarURL->toString() : QString()}};
}
} // namespace

// ---- rows

int ContactPickerRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its own rows, which has no children.
    return parent.isValid() ? 0 : int(m_contacts.size());
}

QVariant ContactPickerRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_contacts.size())
        return {};
    const czk::Contact &contact = m_contacts.at(index.row());
    switch (role) {
    case IdRole:
        return contact.id;
    case NameRole:
        return contact.name;
    case AvatarRole:
        return contact.avatarURL ? contact.avatarURL->toString() : QString();
    case SelectedRole:
        // Until the first reset there is no callback, and calling an empty std::function throws;
        // the row then reads as not selected.
        return m_selected && m_selected(contact.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContactPickerRows::roleNames() const
{
    // The id goes out as "contactId" because `id` has a meaning of its own in QML.
    return {{IdRole, "contactId"}, {NameRole, "name"}, {AvatarRole, "avatar"}, {SelectedRole, "selected"}};
}

void ContactPickerRows::reset(QList<czk::Contact> contacts, std::function<bool(const QString &)> selected)
{
    // Views drop their cells and scroll state here. The callback set now also serves the later
    // calls of update, which takes none.
    beginResetModel();
    m_contacts = std::move(contacts);
    m_selected = std::move(selected);
    endResetModel();
}

void ContactPickerRows::update(QList<czk::Contact> contacts)
{
    // Both counts are taken before the list changes. With 5 rows shown and 3 to come, rows 3 to 4
    // are removed and 3 are left to compare.
    const int shown = int(m_contacts.size()), next = int(contacts.size());
    if (next < shown) {
        beginRemoveRows({}, next, shown - 1);
        m_contacts.resize(next);
        endRemoveRows();
    }
    // The rows both lists have keep their places (and the views their cells): those showing
    // another contact now change their data.
    const int kept = std::min(shown, next);
    // Neighbouring changed rows are gathered into inclusive runs, one signal each: changes in rows
    // 1, 2 and 5 give {1, 2} and {5, 5}. The comparison needs the old list, so it comes before the
    // assignment.
    QList<std::pair<int, int>> changed;
    for (int row = 0; row < kept; ++row) {
        if (m_contacts.at(row) == contacts.at(row))
            continue;
        if (!changed.isEmpty() && changed.last().second == row - 1)
            changed.last().second = row;
        else
            changed.append({row, row});
    }
    if (next > shown) {
        // Going from 3 rows to 5 announces rows 3 to 4. The whole list is swapped between begin
        // and end, as the row count may only grow inside that pair.
        beginInsertRows({}, shown, next - 1);
        m_contacts = std::move(contacts);
        endInsertRows();
    } else {
        m_contacts = std::move(contacts);
    }
    // Told only once the new list is in place, since views read the data back while handling the
    // signal. SelectedRole is included because another contact brings its own selection state.
    for (const auto &[first, last] : std::as_const(changed))
        emit dataChanged(index(first), index(last), {IdRole, NameRole, AvatarRole, SelectedRole});
}

void ContactPickerRows::selectionChanged()
{
    // An empty list has no last row to name in the signal.
    if (!m_contacts.isEmpty())
        emit dataChanged(index(0), index(int(m_contacts.size()) - 1), {SelectedRole});
}

// ---- the picker

ContactPickerModel::ContactPickerModel(czk::APIClient &client, QString title, QString confirmTitle,
                                       QList<czk::Contact> initial, QObject *parent)
    : QObject(parent), m_client(client), m_title(std::move(title)), m_confirmTitle(std::move(confirmTitle)),
      m_rows(new ContactPickerRows(this))
{
    // A second entry with the same id would put the id into m_order twice, and the count and the
    // order handed back are read from there.
    for (const czk::Contact &contact : initial) {
        if (m_selected.contains(contact.id))
            continue;
        m_selected.insert(contact.id, contact);
        m_order << contact.id;
    }
    // No rows have been made yet, so this call takes the reset branch and gives the rows their
    // selection callback before anything is loaded.
    refreshVisible();
    // The texts it makes follow a change of language while the sheet is open.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit selectAllTitleChanged();
        emit categoriesChanged();
        emit visibleChanged();
    });
}

ContactPickerModel::~ContactPickerModel()
{
    // Asks the loads still running to stop. They also check their weak pointer after each wait, so
    // one that resumes later leaves the members alone.
    m_lifetime.cancel();
}

void ContactPickerModel::setKeyword(const QString &keyword)
{
    if (setIfChanged(m_keyword, keyword))
        refreshVisible();
}

void ContactPickerModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // A QCoro task starts at the call and runs on when its handle is dropped, so nothing has to
    // keep it.
    auto task = load();
    Q_UNUSED(task);
}

void ContactPickerModel::retry()
{
    // m_loading is true from construction, so this does nothing before the first load has ended,
    // and two loads started from here cannot overlap.
    if (m_loading)
        return;
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> ContactPickerModel::load()
{
    // The model can be destroyed during any wait below, so `self` is checked before a member is
    // touched again. The token is copied for the same reason: the coroutine may outlive the
    // member.
    QPointer<ContactPickerModel> self(this);
    const platform::CancelToken token = m_lifetime;
    czk::ContactService service(m_client);
    m_started = true;
    m_loading = true;
    m_loadFailed = false;
    emit loadChanged();
    QList<czk::Contact> friends;
    try {
        friends = co_await service.allFriends(kFriendPageSize, kFriendMaxPages, token);
    } catch (const std::exception &) {
        // Without the friend list the load ends as failed, and the lists from an earlier load stay
        // as they were. The two later reads only fall back to an empty list.
        if (!self)
            co_return;
        m_loadFailed = true;
        m_loading = false;
        emit loadChanged();
        co_return;
    }
    if (!self)
        co_return;
    m_contacts = std::move(friends);
    m_contactKeys = foldedNames(m_contacts);
    // The friends show before the other two lists arrive. m_loading is still true, so the rows are
    // reset, not updated in place.
    refreshVisible();
    QList<czk::Contact> recent;
    try {
        recent = co_await service.recentContacts(kRecentLimit, token);
    } catch (const std::exception &) {
        recent.clear();
    }
    if (!self)
        co_return;
    m_recent = std::move(recent);
    m_recentKeys = foldedNames(m_recent);
    // The picker opens on the recent category; when that has nobody, it moves to all contacts,
    // which is the empty optional.
    if (m_recent.isEmpty() && m_category == kRecentCategory)
        m_category.reset();
    refreshVisible();
    QList<czk::FriendGroup> groups;
    try {
        groups = co_await service.friendGroups(token);
    } catch (const std::exception &) {
        groups.clear();
    }
    if (!self)
        co_return;
    // A group is kept only when at least one loaded friend carries its id, so no category row
    // leads to an empty list.
    QSet<QString> gids;
    for (const czk::Contact &contact : std::as_const(m_contacts))
        gids.insert(contact.gid);
    m_groups.clear();
    for (const czk::FriendGroup &group : groups)
        if (gids.contains(group.id))
            m_groups << group;
    m_loading = false;
    emit categoriesChanged();
    emit loadChanged();
}

void ContactPickerModel::selectCategory(const QString &key)
{
    // The empty key from QML becomes an empty optional, the form in which "all" is held and
    // compared throughout.
    std::optional<QString> category = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    if (m_category == category)
        return;
    m_category = std::move(category);
    refreshVisible();
}

void ContactPickerModel::closeSafety()
{
    if (!m_showSafety)
        return;
    m_showSafety = false;
    emit safetyChanged();
}

QList<czk::Contact> ContactPickerModel::categoryContacts() const
{
    if (!m_category)
        return m_contacts;
    if (*m_category == kRecentCategory)
        return m_recent;
    QList<czk::Contact> members;
    for (const czk::Contact &contact : m_contacts)
        if (contact.gid == *m_category)
            members << contact;
    return members;
}

QList<czk::Contact> ContactPickerModel::filteredContacts() const
{
    // A keyword of only spaces or tabs counts as none and gives the whole category.
    const QString keyword = czk::trimmedWhere(m_keyword, isSpaceOrTab).toString();
    if (keyword.isEmpty())
        return categoryContacts();
    // An empty optional never equals a string, so "all" gives false here and searches the friend
    // list.
    const bool recent = m_category == kRecentCategory;
    const QList<czk::Contact> &source = recent ? m_recent : m_contacts;
    const QStringList &keys = recent ? m_recentKeys : m_contactKeys;
    const QString folded = keyword.toCaseFolded();
    QList<czk::Contact> hits;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const czk::Contact &contact = source.at(i);
        if (m_category && !recent && contact.gid != *m_category)
            continue;
        // Names match anywhere without regard to case, ids only as typed: " Li " is trimmed to
        // "Li", folded to "li" and found in "Alina".
        if (keys.at(i).contains(folded) || contact.id.contains(keyword))
            hits << contact;
    }
    return hits;
}

QList<czk::Contact> ContactPickerModel::orderedSelection() const
{
    // The hash has no order of its own, so the ids in m_order set the sequence and the hash
    // supplies the contacts.
    QList<czk::Contact> chosen;
    for (const QString &id : m_order) {
        auto it = m_selected.constFind(id);
        if (it != m_selected.cend())
            chosen << *it;
    }
    return chosen;
}

void ContactPickerModel::select(const czk::Contact &contact)
{
    // The caller must have checked that the id is not selected yet and that the maximum is not
    // reached; otherwise m_order gets a duplicate or grows too long. Publishing is left to the
    // caller too, so a batch signals once.
    m_selected.insert(contact.id, contact);
    m_order << contact.id;
}

void ContactPickerModel::toggle(const czk::Contact &contact)
{
    if (m_selected.contains(contact.id)) {
        remove(contact.id);
        return;
    }
    // The maximum stops additions only; unselecting was handled above and still works when the
    // selection is full.
    if (m_order.size() >= kMaxSelect)
        return;
    select(contact);
    publishSelection();
}

void ContactPickerModel::toggleRow(int row)
{
    const QList<czk::Contact> &shown = m_rows->contacts();
    if (row >= 0 && row < shown.size())
        toggle(shown.at(row));
}

void ContactPickerModel::remove(const QString &id)
{
    if (!m_selected.remove(id))
        return;
    m_order.removeAll(id);
    publishSelection();
}

void ContactPickerModel::clearSelection()
{
    if (m_order.isEmpty())
        return;
    m_selected.clear();
    m_order.clear();
    publishSelection();
}

bool ContactPickerModel::allVisibleSelected() const
{
    const QList<czk::Contact> &shown = m_rows->contacts();
    // An empty list does not count as fully selected, so the button keeps its "全选" title.
    if (shown.isEmpty())
        return false;
    for (const czk::Contact &contact : shown)
        if (!m_selected.contains(contact.id))
            return false;
    return true;
}

void ContactPickerModel::toggleSelectAll()
{
    const QList<czk::Contact> shown = m_rows->contacts();
    if (shown.isEmpty())
        return;
    // Only the shown contacts are unselected; those chosen in other categories or outside the
    // search stay.
    if (allVisibleSelected()) {
        for (const czk::Contact &contact : shown) {
            m_selected.remove(contact.id);
            m_order.removeAll(contact.id);
        }
    } else {
        for (const czk::Contact &contact : shown) {
            // Selects from the top until the maximum: with 48 chosen and 5 unselected contacts
            // shown, the first 2 are added.
            if (m_order.size() >= kMaxSelect)
                break;
            if (!m_selected.contains(contact.id))
                select(contact);
        }
    }
    publishSelection();
}

void ContactPickerModel::confirm()
{
    if (canConfirm())
        emit confirmed(orderedSelection());
}

void ContactPickerModel::cancel()
{
    emit cancelled();
}

void ContactPickerModel::refreshVisible()
{
    // Compared as what they hold: "all fellows" is an empty category, which a plain comparison
    // of the two optionals would take for "no rows made yet".
    if (m_shownCategory.has_value() && *m_shownCategory == m_category && !m_loading) {
        m_rows->update(filteredContacts());
    } else {
        // The callback reads m_selected at the time of asking, so the rows need no new list when
        // the selection changes, only the signal from publishSelection.
        m_rows->reset(filteredContacts(), [this](const QString &id) { return m_selected.contains(id); });
        m_shownCategory = m_category;
        emit categoriesChanged();
    }
    emit visibleChanged();
    emit selectAllTitleChanged();
}

void ContactPickerModel::publishSelection()
{
    m_rows->selectionChanged();
    emit selectionChanged();
    emit selectAllTitleChanged();
}

QVariantList ContactPickerModel::categories() const
{
    QVariantList rows;
    const auto row = [](const QString &key, const QString &title, qint64 count, bool selected) {
        return QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("selected"), selected}};
    };
    rows << row(kRecentCategory, QStringLiteral("最近老乡"), m_recent.size(), m_category == kRecentCategory);
    rows << row(QString(), QStringLiteral("全部老乡"), m_contacts.size(), !m_category.has_value());
    // Counted in one pass over the friends, then looked up for each group. The counts ignore the
    // keyword.
    QHash<QString, qint64> counts;
    for (const czk::Contact &contact : m_contacts)
        ++counts[contact.gid];
    for (const czk::FriendGroup &group : m_groups)
        rows << row(group.id, group.name, counts.value(group.id), m_category == group.id);
    return rows;
}

QString ContactPickerModel::emptyText() const
{
    if (m_loading || m_loadFailed || visibleCount() > 0)
        return {};
    // Tells having no friends at all from having none in this category or search.
    return AppLanguageBundle::localized(m_contacts.isEmpty() ? QStringLiteral("暂无老乡") : QStringLiteral("没有匹配的老乡"));
}

QVariantList ContactPickerModel::selectionRows() const
{
    QVariantList rows;
    for (const czk::Contact &contact : orderedSelection())
        rows << contactRow(contact);
    return rows;
}

QString ContactPickerModel::maximumText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("最多可选 %lld 人"), qint64(kMaxSelect));
}

QString ContactPickerModel::selectAllTitle() const
{
    // Uses the condition toggleSelectAll branches on, so the title names what the next press does.
    return AppLanguageBundle::localized(allVisibleSelected() ? QStringLiteral("取消全选") : QStringLiteral("全选"));
}

} // namespace quorvel
