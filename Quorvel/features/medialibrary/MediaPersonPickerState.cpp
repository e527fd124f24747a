/*
 * Holds what the person picker keeps outside its model and turns the model's people and roles into
 * rows for the views. People, selection, active role and sort order are read from the model on
 * each call, while the letter, the gender and the pending deletions live here. Input dialogs go
 * out through openDialog() and return through answerDialog(), which starts the matching model
 * operation. Deletions first record their target, then ask for confirmation, and deletionSettled()
 * clears the record.
 */
#include "Quorvel/features/medialibrary/MediaPersonPickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LatinIndexLetter.h"
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {
namespace {

using Person = MediaPersonPickerViewModel::Person;

} // namespace

QString MediaPersonPickerState::initialLetter(const QString &name)
{
    return czk::latinIndexLetter(name);
}

const QStringList &MediaPersonPickerState::letters()
{
    static const QStringList entries = [] {
        QStringList list{QStringLiteral("热")};
        for (char c = 'A'; c <= 'Z'; ++c)
            list << QString(QChar::fromLatin1(c));
        list << QStringLiteral("#");
        return list;
    }();
    return entries;
}

QList<Person> MediaPersonPickerState::displayedPersons() const
{
    if (!model())
        return {};
    QList<Person> shown = model()->visiblePersons();
    // Filters a copy, so the model's own list keeps the people hidden by the letter. Nothing is
    // cached: visiblePersons() and emptyText() each run this filter again.
    if (m_letter)
        shown.removeIf([&](const Person &p) { return initialLetter(p.name) != *m_letter; });
    return shown;
}

QString MediaPersonPickerState::title() const
{
    return model() ? czk::AppLanguageBundle::localized(model()->library().personTitle) : QString();
}

// Needs a bound model, as do the other overrides here that read it without a check.
QVariantList MediaPersonPickerState::chosenKeys() const
{
    return QVariant(model()->selected()).toList();
}

QVariantList MediaPersonPickerState::recentKeys() const
{
    return QVariant(model()->recentKeys()).toList();
}

std::optional<QString> MediaPersonPickerState::chipName(const QVariant &key, bool recent) const
{
    Q_UNUSED(recent);
    // A key that the model cannot resolve gives no name. Recent and chosen chips are looked up in
    // the same way.
    const std::optional<Person> person = model()->person(key.toString());
    return person ? std::optional<QString>(person->name) : std::nullopt;
}

QVariantList MediaPersonPickerState::roleRows() const
{
    QVariantList rows;
    if (!model())
        return rows;
    rows << QVariantMap{{QStringLiteral("role"), QVariant()},
                        {QStringLiteral("name"), QStringLiteral("全部")},
                        {QStringLiteral("active"), !model()->activeRole().has_value()}};
    // Without an active role the empty optional equals no category id, so only the "全部" row above
    // is active.
    for (const auto &category : model()->categories())
        rows << QVariantMap{{QStringLiteral("role"), category.id},
                            {QStringLiteral("name"), category.name},
                            {QStringLiteral("active"), model()->activeRole() == category.id}};
    return rows;
}

QVariantList MediaPersonPickerState::visiblePersons() const
{
    QVariantList cells;
    // Each cell holds a snapshot of the selection, so the views see a changed choice only after
    // contentChanged makes them read the list again.
    for (const Person &person : displayedPersons())
        cells << QVariantMap{{QStringLiteral("key"), person.id()},
                             {QStringLiteral("name"), person.name},
                             {QStringLiteral("categoryId"), person.categoryId},
                             {QStringLiteral("chosen"), model()->isSelected(person.id())}};
    return cells;
}

QString MediaPersonPickerState::emptyText() const
{
    // The test comes after the letter filter: a letter that matches nobody shows the text even
    // when the model has people. The wording then depends on the role alone.
    if (!model() || model()->isLoading() || !displayedPersons().isEmpty())
        return QString();
    return model()->activeRole() ? localized("该角色下暂无相关人，点右上「添加相关人」")
                                 : localized("暂无相关人，选择角色后可添加");
}

QString MediaPersonPickerState::orderTitle() const
{
    const bool ascending = !model() || model()->ascending();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("文件名%@"),
                                                   ascending ? QStringLiteral("A-Z") : QStringLiteral("Z-A"));
}

bool MediaPersonPickerState::canAddPerson() const
{
    // The model's addPerson() is given just the name and no role, so a role must already be
    // active.
    return model() && model()->activeRole().has_value();
}

MediaPickerState::DialogTexts MediaPersonPickerState::dialogTexts(const Dialog &dialog) const
{
    switch (DialogKind(dialog.kind)) {
    case DialogKind::renameRole:
        return {"重命名角色", "角色名称（1-15字）", "保存"};
    case DialogKind::renamePerson:
        return {"重命名相关人", "相关人姓名", "保存"};
    case DialogKind::addRole:
        return {"添加角色", "角色名称（1-15字）", "添加"};
    case DialogKind::addPerson:
        return {"添加相关人", "相关人姓名", "添加"};
    }
    // Reached only when the stored int matches none of the enum's values.
    return {};
}

void MediaPersonPickerState::chooseLetter(const QString &entry)
{
    std::optional<QString> next;
    // With "B" chosen, "C" replaces it, while "B" or "热" leaves `next` empty and clears the
    // letter.
    if (entry != QStringLiteral("热") && m_letter != entry)
        next = entry;
    if (!setIfChanged(m_letter, next))
        return;
    // Both signals are needed: `letter` notifies through the first, the grid and its empty text
    // through the second.
    emit filtersChanged();
    emit contentChanged();
}

void MediaPersonPickerState::chooseGender(const QString &gender)
{
    const std::optional<QString> next =
        gender.isEmpty() || gender == QStringLiteral("全部") ? std::nullopt : std::optional<QString>(gender);
    if (setIfChanged(m_gender, next))
        emit filtersChanged();
}

void MediaPersonPickerState::chooseRole(const QVariant &role)
{
    // The role is kept by the model, not here, so no signal is emitted from this method.
    if (model())
        model()->setActiveRoleValue(role);
}

void MediaPersonPickerState::flipOrder()
{
    if (model())
        model()->setAscending(!model()->ascending());
}

void MediaPersonPickerState::openDialog(DialogKind kind, qint64 id, QString name, QString text)
{
    // The base must be named, since this class's own openDialog() hides the base's. The kind
    // travels as an int and is cast back in dialogTexts() and answerDialog().
    MediaPickerState::openDialog({int(kind), id, std::move(name)}, std::move(text));
}

void MediaPersonPickerState::openAddRole()
{
    openDialog(DialogKind::addRole, 0, {}, QString());
}

void MediaPersonPickerState::openAddPerson()
{
    // Checked here too because views can invoke this method directly, whatever canAddPerson told
    // them earlier.
    if (canAddPerson())
        openDialog(DialogKind::addPerson, 0, {}, QString());
}

void MediaPersonPickerState::openRenameRole(qint64 id, const QString &name)
{
    openDialog(DialogKind::renameRole, id, {}, name);
}

void MediaPersonPickerState::openRenamePerson(qint64 categoryId, const QString &name)
{
    // The name is passed twice: the first copy stays unchanged and tells the model whom to rename,
    // the second is the text offered for editing.
    openDialog(DialogKind::renamePerson, categoryId, name, name);
}

void MediaPersonPickerState::answerDialog(const Dialog &dialog, const QString &text)
{
    // The calls other than addPerson() return tasks; nothing here awaits them, so they are handed
    // to detachPickerTask().
    switch (DialogKind(dialog.kind)) {
    case DialogKind::addPerson:
        model()->addPerson(text);
        break;
    case DialogKind::addRole:
        detachPickerTask(model()->addRole(text));
        break;
    case DialogKind::renameRole:
        detachPickerTask(model()->renameRole(dialog.id, text));
        break;
    case DialogKind::renamePerson:
        detachPickerTask(model()->renamePerson(dialog.id, dialog.name, text));
        break;
    }
}

void MediaPersonPickerState::requestDeleteRole(qint64 id, const QString &name)
{
    // One deletion of either kind can be pending at a time; further requests are dropped until
    // deletionSettled() clears the record.
    if (m_deleteRole || m_deletePerson)
        return;
    m_deleteRole = DeleteRole{id, name};
    confirmDeletion(UiText::format(QStringLiteral("删除角色「%@」？"), name),
                    UiText::key("删除后该角色及其下相关人分组将移除，不可恢复"),
                    [id](MediaPersonPickerViewModel &model) { return model.deleteRole(id); });
}

void MediaPersonPickerState::requestDeletePerson(const QString &key, qint64 categoryId, const QString &name)
{
    if (m_deleteRole || m_deletePerson)
        return;
    m_deletePerson = DeletePerson{key, categoryId, name};
    confirmDeletion(UiText::format(QStringLiteral("删除相关人「%@」？"), name),
                    UiText::key("将删除该角色下所有详情中此人名的关联，不可恢复"),
                    [categoryId, name](MediaPersonPickerViewModel &model) {
                        // The model finds the person by role and name; the key is kept only in the
                        // pending record. Both values are captured by copy because this runs after
                        // the request has returned.
                        return model.deletePerson(categoryId, name);
                    });
}

void MediaPersonPickerState::confirmDeletion(UiText title, UiText message,
                                             std::function<QCoro::Task<void>(MediaPersonPickerViewModel &)> deletion)
{
    // "删除" stands at index 1, the number passed to the base below, so reordering the buttons means
    // changing that number too.
    const Alert alert{std::move(title), std::move(message),
                      {{UiText::key("取消"), false}, {UiText::key("删除"), true, true}}};
    detachPickerTask(MediaPickerState::confirmDeletion(this, alert, 1, [deletion](MediaPickerModel &model) {
        // The cast relies on setModel() accepting only this model type. The deletion is detached
        // as well, so the confirmation does not wait for it to finish.
        detachPickerTask(deletion(static_cast<MediaPersonPickerViewModel &>(model)));
    }));
}

void MediaPersonPickerState::deletionSettled()
{
    // At most one of the two is set, and resetting both avoids having to know which.
    m_deleteRole.reset();
    m_deletePerson.reset();
}

QVariantList MediaPersonPickerState::chosenEntries() const
{
    QVariantList chosen;
    // Entries carry role and name, unlike chosenKeys(), which returns the model's keys.
    for (const Person &person : model()->selectedPersons())
        chosen << QVariantMap{{QStringLiteral("categoryId"), person.categoryId}, {QStringLiteral("name"), person.name}};
    return chosen;
}

} // namespace quorvel
