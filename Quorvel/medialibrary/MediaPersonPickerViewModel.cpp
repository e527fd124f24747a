/*
 * Holds the people picker's roles, people, selection and filters, and keeps them in step with the
 * media service. A person is identified by role and name, joined into one string key; the
 * selection and the stored recents hold such keys, which are resolved against the people list on
 * demand. Edits to roles and names call the service first and change local state only on success,
 * then emit changed(). Adding a person is local. Each coroutine guards itself with a QPointer,
 * because the picker may be destroyed during any wait.
 */
#include "Quorvel/medialibrary/MediaPersonPickerViewModel.h"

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
namespace {

// Names order by the code points of their composed forms: no collation, case counts.
bool nameLess(const QString &a, const QString &b)
{
    // Composing first makes an accented letter equal to its letter-plus-mark spelling. Whole code
    // points are compared because UTF-16 units would sort characters above U+FFFF before those
    // from U+E000 to U+FFFF.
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
    // Role 3 and "Ann" give "3|Ann". The number comes first and contains no bar, so the first bar
    // always ends the role, even if the name has bars of its own. deleteRole() relies on this
    // prefix.
    return QString::number(categoryId) + u'|' + name;
}

MediaPersonPickerViewModel::MediaPersonPickerViewModel(ScreenServices services, QList<Person> initial,
                                                         MediaPickerLibrary library, QObject *parent)
    : QObject(parent), m_services(services), m_library(std::move(library)), m_defaults(&services.defaults),
      m_service(m_library.makeService(services.api)), m_persons(std::move(initial))
{
    // The people passed in start out selected, in their given order and without repeats.
    QStringList keys;
    for (const Person &person : std::as_const(m_persons))
        keys << person.id();
    m_selected = withoutRepeats(keys);
}

MediaPersonPickerViewModel::~MediaPersonPickerViewModel()
{
    // Service calls run on children of this token, so closing the picker cancels it for those
    // still under way.
    m_lifetime.cancel();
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
    // Repeats go before the comparison, so a list that differs only by a repeated key counts as
    // unchanged and emits nothing.
    keys.removeDuplicates();
    if (keys == m_selected)
        return;
    m_selected = std::move(keys);
    emit changed();
}

void MediaPersonPickerViewModel::setActiveRole(std::optional<qint64> role)
{
    if (setIfChanged(m_activeRole, role))
        emit changed();
}

QVariant MediaPersonPickerViewModel::activeRoleValue() const
{
    return pickerIdValue(m_activeRole);
}

void MediaPersonPickerViewModel::setActiveRoleValue(const QVariant &role)
{
    setActiveRole(pickerIdFrom(role));
}

void MediaPersonPickerViewModel::setSearch(const QString &search)
{
    if (setIfChanged(m_search, search))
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
        // No active role lets every role through; an empty search lets every name through.
        if (m_activeRole && person.categoryId != *m_activeRole)
            continue;
        if (!m_search.isEmpty() && !person.name.contains(m_search, Qt::CaseInsensitive))
            continue;
        shown << person;
    }
    std::stable_sort(shown.begin(), shown.end(), [this](const Person &a, const Person &b) {
        // Descending swaps the arguments instead of reversing the result. Equal names, such as one
        // person under two roles, therefore keep their list order in both directions.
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

void MediaPersonPickerViewModel::startLoad()
{
    // A QCoro task starts running at once and carries on after its handle is dropped, so the load
    // needs no owner.
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaPersonPickerViewModel::load()
{
    QPointer<MediaPersonPickerViewModel> self(this);
    // Loads can overlap. If load 2 starts while load 1 runs, load 1 still merges its people, but
    // only load 2 matches the counter and may end the loading state.
    const quint64 generation = ++m_loadGeneration;
    const platform::CancelToken token = m_lifetime.child();
    // The local shared pointer keeps the service alive through the waits even if this object is
    // destroyed.
    const std::shared_ptr<MediaPickerService> service = m_service;
    m_isLoading = true;
    emit changed();

    QList<czk::ListenRelatedCategory> categories;
    try {
        categories = co_await service->fetchRelatedCategories(token);
    } catch (...) {
        platform::logCaught("MediaPersonPickerViewModel：读取分类");
    }
    // Failures are logged above without touching members, so this one check covers both outcomes
    // of the wait.
    if (!self)
        co_return;
    m_categories = categories;
    // Roles are announced before the people are fetched, so they can appear while the slower
    // calls, one per role, go on.
    emit changed();

    QList<Person> found;
    for (const auto &category : std::as_const(categories)) {
        QStringList names;
        try {
            // A role whose people cannot be read is logged and adds nobody; the remaining roles
            // are still fetched.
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
        // Checking against the growing list also drops a name that the service returns twice for
        // one role.
        if (!merged.contains(person))
            merged << person;
    }
    m_persons = merged;
    if (generation == m_loadGeneration)
        m_isLoading = false;
    emit changed();
}

void MediaPersonPickerViewModel::toggle(const QString &key)
{
    // removeOne() tells whether the key was there. A key chosen anew goes to the end, so the
    // selection keeps the order of choice.
    if (!m_selected.removeOne(key))
        m_selected << key;
    emit changed();
}

void MediaPersonPickerViewModel::addPerson(const QString &name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty() || !m_activeRole)
        return;
    const Person person{*m_activeRole, trimmed};
    // Typing the name of someone already in the role adds no second entry; it only makes sure that
    // person is selected.
    if (!m_persons.contains(person))
        m_persons << person;
    if (!m_selected.contains(person.id()))
        m_selected << person.id();
    emit changed();
}

bool MediaPersonPickerViewModel::succeeded(const std::exception_ptr &failure)
{
    const std::optional<QString> before = m_errorMessage;
    if (pickerCallSucceeded(failure, m_errorMessage))
        return true;
    // Callers stop after a failure without emitting, so a new message is announced here. The same
    // message again emits nothing.
    if (m_errorMessage != before)
        emit changed();
    return false;
}

QCoro::Task<void> MediaPersonPickerViewModel::addRole(QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    QPointer<MediaPersonPickerViewModel> self(this);
    qint64 id = 0;
    // The lambda captures locals by reference, which holds because this coroutine's frame stays
    // alive while it awaits the call. The new id comes back through one of them.
    const std::exception_ptr saved = (co_await attemptPickerCall(m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
        id = co_await service.saveRelatedCategory(trimmed, std::nullopt, std::move(token));
    })).failure;
    if (!self || !self->succeeded(saved))
        co_return;
    m_categories << czk::ListenRelatedCategory{id, trimmed};
    // The new role becomes the active one, so people can be added to it right away.
    m_activeRole = id;
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::renameRole(qint64 id, QString name)
{
    const QString trimmed = czk::trimmedOfSpaces(name);
    if (trimmed.isEmpty())
        co_return;
    QPointer<MediaPersonPickerViewModel> self(this);
    const std::exception_ptr saved = (co_await attemptPickerCall(m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
        // Passing the id, where addRole() passes none, marks this as a change to an existing role.
        co_await service.saveRelatedCategory(trimmed, id, std::move(token));
    })).failure;
    if (!self || !self->succeeded(saved))
        co_return;
    // The lookup waits until after the call because the role list may have been replaced or
    // shortened meanwhile; an iterator taken earlier could dangle.
    const auto found = std::find_if(m_categories.begin(), m_categories.end(), [&](const auto &c) { return c.id == id; });
    if (found == m_categories.end())
        co_return;
    found->name = trimmed;
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::deleteRole(qint64 id)
{
    QPointer<MediaPersonPickerViewModel> self(this);
    const std::exception_ptr deleted = (co_await attemptPickerCall(m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
        co_await service.deleteRelatedCategory(id, std::move(token));
    })).failure;
    if (!self || !self->succeeded(deleted))
        co_return;
    m_categories.removeIf([&](const auto &c) { return c.id == id; });
    // The role's people and their selected keys go with it, or selectedCount() would count keys
    // that no longer resolve to anyone.
    m_persons.removeIf([&](const Person &p) { return p.categoryId == id; });
    // "1|" leaves the keys of role 12 alone.
    const QString prefix = QString::number(id) + u'|';
    m_selected.removeIf([&](const QString &key) { return key.startsWith(prefix); });
    // Leaving the deleted role active would filter the grid to nobody; clearing it falls back to
    // all roles.
    if (m_activeRole == id)
        m_activeRole.reset();
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::renamePerson(qint64 categoryId, QString from, QString to)
{
    const QString trimmed = czk::trimmedOfSpaces(to);
    // An unchanged name ends here, without a service call.
    if (trimmed.isEmpty() || trimmed == from)
        co_return;
    QPointer<MediaPersonPickerViewModel> self(this);
    const std::exception_ptr renamed = (co_await attemptPickerCall(m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
        co_await service.renameRelatedValue(categoryId, from, trimmed, std::move(token));
    })).failure;
    if (!self || !self->succeeded(renamed))
        co_return;
    // The old key has to be built from the old name, as the key changes together with the name.
    const Person old{categoryId, from};
    const qsizetype at = m_persons.indexOf(old);
    if (at >= 0)
        m_persons[at].name = trimmed;
    const qsizetype chosen = m_selected.indexOf(old.id());
    if (chosen >= 0) {
        // The new key takes the old one's place: renaming A to B turns "3|A", "3|C" into "3|B",
        // "3|C". If the new key is already selected, the old one is just dropped, so the selection
        // stays free of repeats.
        m_selected.removeAt(chosen);
        const QString renamedKey = key(categoryId, trimmed);
        if (!m_selected.contains(renamedKey))
            m_selected.insert(chosen, renamedKey);
    }
    emit changed();
}

QCoro::Task<void> MediaPersonPickerViewModel::deletePerson(qint64 categoryId, QString name)
{
    QPointer<MediaPersonPickerViewModel> self(this);
    const std::exception_ptr deleted = (co_await attemptPickerCall(m_service, m_lifetime.child(), [&](MediaPickerService &service, platform::CancelToken token) -> QCoro::Task<void> {
        co_await service.deleteRelatedValue(categoryId, name, std::move(token));
    })).failure;
    if (!self || !self->succeeded(deleted))
        co_return;
    const Person gone{categoryId, name};
    // Equality covers role and name, so the same name under another role stays, both in the list
    // and in the selection.
    m_persons.removeAll(gone);
    m_selected.removeAll(gone.id());
    emit changed();
}

QStringList MediaPersonPickerViewModel::recentKeys() const
{
    const std::optional<QVariantList> stored = m_defaults->array(m_library.personRecentsKey);
    if (!stored)
        return {};
    QStringList keys;
    for (const QVariant &value : *stored) {
        // One entry that is not a string discards the whole stored list instead of yielding part
        // of it.
        if (value.typeId() != QMetaType::QString)
            return {};
        keys << value.toString();
    }
    return keys;
}

void MediaPersonPickerViewModel::saveRecents()
{
    m_defaults->set(m_library.personRecentsKey, QStringList(mergedRecents<QString>(recentKeys(), m_selected, kRecentsLimit)));
    // recentKeys() reads the stored value each time, so this signal is what makes the recents
    // strip show the new list.
    emit changed();
}

QList<MediaPersonPickerViewModel::Person> MediaPersonPickerViewModel::selectedPersons() const
{
    QList<Person> chosen;
    // Walking the keys, not the people, returns the result in order of choice; keys without a
    // known person are skipped.
    for (const QString &key : m_selected) {
        if (const std::optional<Person> found = person(key))
            chosen << *found;
    }
    return chosen;
}

QString MediaPersonPickerViewModel::errorText(const std::exception_ptr &error)
{
    // The qualifier is needed: inside the class the plain name finds this method, which would then
    // call itself forever.
    return quorvel::errorText(error);
}

} // namespace quorvel
