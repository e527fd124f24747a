/*
 * Answers the view from three local lists: roles, people and chosen keys. load() replaces the
 * roles first, then merges the people it finds into those already there. Edits of roles and stored
 * people wait for the base's changeOnService and touch the lists only when it returns true, which
 * also means the model still exists. Since a key is built from role id and name, deletions and
 * person renames must update people and choice together, and changed is emitted after both agree.
 */
#include "Quorvel/features/medialibrary/MediaPersonPickerViewModel.h"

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
namespace {

// Names order by the code points of their composed forms: no collation, case counts.
bool nameLess(const QString &a, const QString &b)
{
    // Compared as whole code points because UTF-16 would put characters beyond U+FFFF, stored as
    // surrogates from D800, before those from U+E000 to U+FFFF.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

QString MediaPersonPickerViewModel::Person::id() const
{
    return key(categoryId, name);
}

QString MediaPersonPickerViewModel::key(qint64 categoryId, const QString &name)
{
    // Role 12 and "A|B" give "12|A|B". The number holds no bar, so the first bar ends the role id
    // and two different people cannot share a key.
    return QString::number(categoryId) + u'|' + name;
}

MediaPersonPickerViewModel::MediaPersonPickerViewModel(ScreenServices services, QList<Person> initial,
                                                         MediaPickerLibrary library, QObject *parent)
    : MediaPickerModel(services, std::move(library), parent), m_persons(std::move(initial))
{
    // The people handed in start out both known and chosen, so selectedPersons() can resolve them
    // before a load has finished, or when it brought nothing.
    QStringList keys;
    for (const Person &person : std::as_const(m_persons))
        keys << person.id();
    m_selected.set(keys);
}

QVariantList MediaPersonPickerViewModel::categoryRows() const
{
    QVariantList rows;
    for (const auto &category : m_categories)
        rows << QVariantMap{{QStringLiteral("id"), category.id}, {QStringLiteral("name"), category.name}};
    return rows;
}

void MediaPersonPickerViewModel::setSelected(QStringList keys)
{
    if (m_selected.set(keys))
        emit changed();
}

void MediaPersonPickerViewModel::setAscending(bool ascending)
{
    if (setIfChanged(m_ascending, ascending))
        emit changed();
}

QList<MediaPersonPickerViewModel::Person> MediaPersonPickerViewModel::visiblePersons() const
{
    QList<Person> shown;
    for (const Person &person : m_persons) {
        // With no active role, people of every role pass.
        if (activeRole() && person.categoryId != *activeRole())
            continue;
        if (!search().isEmpty() && !person.name.contains(search(), Qt::CaseInsensitive))
            continue;
        shown << person;
    }
    // Descending order swaps the arguments instead of negating the result: a negated comparison
    // would be true for equal names, which std::stable_sort does not allow. Equal names under two
    // roles therefore keep their order in m_persons in both directions.
    std::stable_sort(shown.begin(), shown.end(), [this](const Person &a, const Person &b) {
        return m_ascending ? nameLess(a.name, b.name) : nameLess(b.name, a.name);
    });
    return shown;
}

std::optional<MediaPersonPickerViewModel::Person> MediaPersonPickerViewModel::person(const QString &key) const
{
    for (const Person &person : m_persons) {
        if (person.id() == key)
            return person;
    }
    return std::nullopt;
}

QCoro::Task<void> MediaPersonPickerViewModel::load()
{
    // The model can be destroyed during any await below, so members are touched again only after
    // self was checked. The service is copied into the coroutine to keep it alive without the
    // model.
    QPointer<MediaPersonPickerViewModel> self(this);
    const platform::CancelToken token = lifetime().child();
    const std::shared_ptr<MediaPickerService> service = this->service();
    const quint64 generation = beginLoad();

    QList<czk::ListenRelatedCategory> categories;
    // On failure the list stays empty: the roles become empty, no people are requested, and the
    // load still reaches endLoad().
    try {
        categories = co_await service->fetchRelatedCategories(token);
    } catch (...) {
        platform::logCaught("MediaPersonPickerViewModel：读取分类");
    }
    if (!self)
        co_return;
    m_categories = categories;
    // Shows the roles before the slower requests for their people begin.
    emit changed();

    QList<Person> found;
    // Walks the local copy, since addRole() or deleteRole() may change m_categories while a
    // request is awaited.
    for (const auto &category : std::as_const(categories)) {
        QStringList names;
        // Caught per role, so one failing role adds no names and the remaining roles are still
        // asked.
        try {
            names = co_await service->fetchRelatedPeople(category.id, token);
        } catch (...) {
            platform::logCaught("MediaPersonPickerViewModel：读取分类下的人物");
        }
        if (!self)
            co_return;
        for (const QString &name : std::as_const(names)) {
            if (!name.isEmpty())
                found << Person{category.id, name};
        }
    }
    // Merged into the people as they are now, so one added meanwhile stays.
    QList<Person> merged = m_persons;
    for (const Person &person : std::as_const(found)) {
        // Checking against the growing list also drops repeats within the answer: with 1|Ann
        // known, an answer of Ann, Ben, Ben adds only 1|Ben.
        if (!merged.contains(person))
            merged << person;
    }
    m_persons = merged;
    // Also emits changed, which is what makes the merged people visible.
    endLoad(generation);
}

void MediaPersonPickerViewModel::toggle(const QString &key)
{
    m_selected.toggle(key);
    emit changed();
}

void MediaPersonPickerViewModel::addPerson(const QString &name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    // A person's identity includes a role, so nothing can be added while every role is listed.
    if (trimmed.isEmpty() || !activeRole())
        return;
    const Person person{*activeRole(), trimmed};
    // A name already filed under the role is not listed twice, but is still chosen below.
    if (!m_persons.contains(person))
        m_persons << person;
    m_selected.add(person.id());
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::addRole(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    qint64 id = 0;
    // The lambda writes the new id through a reference into this coroutine's frame, which stays
    // alive while suspended here. The id is used only after true came back.
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            id = co_await service.saveRelatedCategory(trimmed, std::nullopt, std::move(token));
        });
    if (!agreed)
        co_return;
    m_categories << czk::ListenRelatedCategory{id, trimmed};
    // Held silently so that the new role and the switch to it reach the view in one changed.
    holdListed(id);
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::renameRole(qint64 id, QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.saveRelatedCategory(trimmed, id, std::move(token));
        });
    // People and chosen keys refer to the role by id, so only its name needs changing; renameHeld
    // emits changed itself.
    if (agreed)
        renameHeld(m_categories, id, trimmed);
}

QCoro::Task<void> MediaPersonPickerViewModel::deleteRole(qint64 id)
{
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.deleteRelatedCategory(id, std::move(token));
        });
    if (!agreed)
        co_return;
    m_categories.removeIf([&](const auto &c) { return c.id == id; });
    // People and keys go with their role; a key left behind would still count as chosen while
    // selectedPersons() found nobody for it.
    m_persons.removeIf([&](const Person &p) { return p.categoryId == id; });
    // "1|" leaves the keys of role 12 alone.
    const QString prefix = QString::number(id) + u'|';
    m_selected.removeIf([&](const QString &key) { return key.startsWith(prefix); });
    // An unset active role equals no id, so this runs only when the deleted role was the one
    // listed, and the picker falls back to every role.
    if (activeRole() == id)
        holdListed(std::nullopt);
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::renamePerson(qint64 categoryId, QString from, QString to)
{
    const QString trimmed = czk::trimmedOfSpaces(to);
    // An unchanged name sends no request.
    if (trimmed.isEmpty() || trimmed == from)
        co_return;
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.renameRelatedValue(categoryId, from, trimmed, std::move(token));
        });
    if (!agreed)
        co_return;
    const Person old{categoryId, from};
    // Looked up after the await, because the list may have changed meanwhile; an index taken
    // earlier could point at someone else.
    const qsizetype at = m_persons.indexOf(old);
    if (at >= 0)
        m_persons[at].name = trimmed;
    // The name is part of the key: renaming Ann to Anna under role 3 turns "3|Ann" into "3|Anna".
    // With the old key the person would drop out of selectedPersons().
    m_selected.replace(old.id(), key(categoryId, trimmed));
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::deletePerson(qint64 categoryId, QString name)
{
    const bool agreed = co_await changeOnService(
        [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
            co_await service.deleteRelatedValue(categoryId, name, std::move(token));
        });
    if (!agreed)
        co_return;
    const Person gone{categoryId, name};
    m_persons.removeAll(gone);
    m_selected.remove(gone.id());
    emit changed();
}

QStringList MediaPersonPickerViewModel::recentKeys() const
{
    return storedKeys<QString>(library().personRecentsKey);
}

void MediaPersonPickerViewModel::saveRecents()
{
    // Passes the keys in choice order; storeRecents merges them with the stored ones and emits
    // changed.
    storeRecents(library().personRecentsKey, m_selected.keys());
}

QList<MediaPersonPickerViewModel::Person> MediaPersonPickerViewModel::selectedPersons() const
{
    QList<Person> chosen;
    // Walks the keys rather than the people, which is what yields choice order.
    for (const QString &key : m_selected.keys()) {
        if (const std::optional<Person> found = person(key))
            chosen << *found;
    }
    return chosen;
}

} // namespace quorvel
