/*
 * Sits between the picker's QML and its view model: it turns people, roles and choices into lists
 * and texts for QML, and passes clicks on to the model. Nothing shown is cached; each getter
 * computes from the model when read, so a change reaches the screen only through the matching
 * signal. The model's changed() is relayed as contentChanged(), which is why controls that only
 * alter the model emit nothing here. The letter, the input dialog and the pending deletion live in
 * this object. A deletion passes through an alert coroutine that may outlive it.
 */
#include "Quorvel/medialibrary/MediaPersonPickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LatinIndexLetter.h"
#include "Quorvel/medialibrary/MediaPickerSheets.h"
#include "Quorvel/medialibrary/MediaPickerSupport.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"

namespace quorvel {
namespace {

using Person = MediaPersonPickerViewModel::Person;

using pickertext::localized;

} // namespace

MediaPersonPickerState::MediaPersonPickerState(QObject *parent) : QObject(parent)
{
    // Translated texts are built when read, so a new language needs only the signals of the
    // properties that contain them. Passing this as context ends the connection with the object.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit languageChanged();
        emit contentChanged();
        emit dialogChanged();
    });
}

MediaPersonPickerState::~MediaPersonPickerState()
{
    // Delete alerts are presented with a child of this token, so cancelling it here reaches one
    // that is still open.
    m_lifetime.cancel();
}

void MediaPersonPickerState::setModel(MediaPersonPickerViewModel *model)
{
    if (model == m_model)
        return;
    // The old model may live on elsewhere; without this its changes would still refresh this
    // picker. One already destroyed reads as null through the QPointer.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &MediaPersonPickerViewModel::changed, this, &MediaPersonPickerState::contentChanged);
    emit modelChanged();
    // title() comes from the model's library but is notified by languageChanged(), so a new model
    // has to emit that signal as well.
    emit languageChanged();
    emit contentChanged();
}

void MediaPersonPickerState::setView(QQuickItem *view)
{
    // The view property shares modelChanged() with the model property.
    if (setIfChanged(m_view, view))
        emit modelChanged();
}

QString MediaPersonPickerState::initialLetter(const QString &name)
{
    return czk::latinIndexLetter(name);
}

const QStringList &MediaPersonPickerState::letters()
{
    // Built once, on first use: 28 entries, the hot entry, 26 letters and "#".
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
    if (!m_model)
        return {};
    // The model has already applied role, search and order; the letter only narrows that result,
    // so the order stays.
    QList<Person> shown = m_model->visiblePersons();
    if (m_letter)
        shown.removeIf([&](const Person &p) { return initialLetter(p.name) != *m_letter; });
    return shown;
}

QString MediaPersonPickerState::title() const
{
    return m_model ? czk::AppLanguageBundle::localized(m_model->library().personTitle) : QString();
}

QVariantList MediaPersonPickerState::chosenChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    for (const QString &key : m_model->selected()) {
        // A selected key can name someone the model does not hold, for instance before loading
        // ends. It gets no chip but stays selected.
        if (const std::optional<Person> person = m_model->person(key))
            chips << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("name"), person->name}};
    }
    return chips;
}

QVariantList MediaPersonPickerState::recentChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    for (const QString &key : m_model->recentKeys()) {
        if (const std::optional<Person> person = m_model->person(key))
            chips << QVariantMap{{QStringLiteral("key"), key},
                                 {QStringLiteral("name"), person->name},
                                 {QStringLiteral("chosen"), m_model->isSelected(key)}};
    }
    return chips;
}

QVariantList MediaPersonPickerState::roleRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    // The "all" row carries an invalid QVariant as its role, which QML sees as undefined and can
    // hand back to chooseRole().
    rows << QVariantMap{{QStringLiteral("role"), QVariant()},
                        {QStringLiteral("name"), QStringLiteral("全部")},
                        {QStringLiteral("active"), !m_model->activeRole().has_value()}};
    // An empty active role equals no id, so with "all" chosen none of these rows is active.
    for (const auto &category : m_model->categories())
        rows << QVariantMap{{QStringLiteral("role"), category.id},
                            {QStringLiteral("name"), category.name},
                            {QStringLiteral("active"), m_model->activeRole() == category.id}};
    return rows;
}

QVariantList MediaPersonPickerState::visiblePersons() const
{
    QVariantList cells;
    // Without a model displayedPersons() is empty, so the body, which uses m_model unchecked, does
    // not run.
    for (const Person &person : displayedPersons())
        cells << QVariantMap{{QStringLiteral("key"), person.id()},
                             {QStringLiteral("name"), person.name},
                             {QStringLiteral("categoryId"), person.categoryId},
                             {QStringLiteral("chosen"), m_model->isSelected(person.id())}};
    return cells;
}

QString MediaPersonPickerState::emptyText() const
{
    // While loading, an empty grid does not yet mean that there is nobody, so no text is shown.
    if (!m_model || m_model->isLoading() || !displayedPersons().isEmpty())
        return QString();
    return m_model->activeRole() ? localized("该角色下暂无相关人，点右上「添加相关人」")
                                 : localized("暂无相关人，选择角色后可添加");
}

QString MediaPersonPickerState::orderTitle() const
{
    const bool ascending = !m_model || m_model->ascending();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("文件名%@"),
                                                   ascending ? QStringLiteral("A-Z") : QStringLiteral("Z-A"));
}

bool MediaPersonPickerState::canAddPerson() const
{
    // A person belongs to a role, so "all" offers nothing to add to; the model's addPerson()
    // ignores the call in that state too.
    return m_model && m_model->activeRole().has_value();
}

bool MediaPersonPickerState::canClear() const
{
    return m_model && m_model->selectedCount() > 0;
}

QString MediaPersonPickerState::confirmTitle() const
{
    // The cast gives the argument the 64-bit width that %lld in the key stands for.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("确定(%lld个)"),
                                                   qint64(m_model ? m_model->selectedCount() : 0));
}

QString MediaPersonPickerState::dialogTitle() const
{
    if (!m_input.open())
        return QString();
    // Each Kind returns its own title; the return after the switch serves only a value outside the
    // enum.
    switch (m_input.open()->kind) {
    case InputDialog::Kind::renameRole:
        return localized("重命名角色");
    case InputDialog::Kind::renamePerson:
        return localized("重命名相关人");
    case InputDialog::Kind::addRole:
        return localized("添加角色");
    case InputDialog::Kind::addPerson:
        return localized("添加相关人");
    }
    return QString();
}

QString MediaPersonPickerState::dialogPlaceholder() const
{
    if (!m_input.open())
        return QString();
    const bool role = m_input.open()->kind == InputDialog::Kind::renameRole || m_input.open()->kind == InputDialog::Kind::addRole;
    return role ? localized("角色名称（1-15字）") : localized("相关人姓名");
}

QString MediaPersonPickerState::dialogConfirmTitle() const
{
    if (!m_input.open())
        return QString();
    const bool adding = m_input.open()->kind == InputDialog::Kind::addRole || m_input.open()->kind == InputDialog::Kind::addPerson;
    return adding ? localized("添加") : localized("保存");
}

void MediaPersonPickerState::setDialogText(const QString &text)
{
    // dialogText is writable and notified by dialogChanged(). Emitting only on a real change keeps
    // a text field bound both ways from looping.
    if (m_input.setText(text))
        emit dialogChanged();
}

bool MediaPersonPickerState::dialogConfirmEnabled() const
{
    return m_input.confirmEnabled();
}

void MediaPersonPickerState::chooseLetter(const QString &entry)
{
    // An empty next means no letter. With "B" chosen, "B" again clears it and "C" replaces it; the
    // hot entry with nothing chosen changes nothing and emits nothing.
    std::optional<QString> next;
    if (entry != QStringLiteral("热") && m_letter != entry)
        next = entry;
    if (!setIfChanged(m_letter, next))
        return;
    emit filtersChanged();
    // The grid and its empty text depend on the letter but are notified by contentChanged(), not
    // filtersChanged().
    emit contentChanged();
}

void MediaPersonPickerState::chooseGender(const QString &gender)
{
    // Empty and "全部" both become no value, so gender() reads as an empty string for either.
    const std::optional<QString> next =
        gender.isEmpty() || gender == QStringLiteral("全部") ? std::nullopt : std::optional<QString>(gender);
    if (setIfChanged(m_gender, next))
        emit filtersChanged();
}

void MediaPersonPickerState::chooseRole(const QVariant &role)
{
    if (m_model)
        m_model->setActiveRoleValue(role);
}

void MediaPersonPickerState::flipOrder()
{
    if (m_model)
        m_model->setAscending(!m_model->ascending());
}

void MediaPersonPickerState::openDialog(InputDialog dialog, QString text)
{
    m_input.show(std::move(dialog), std::move(text));
    emit dialogChanged();
}

void MediaPersonPickerState::openAddRole()
{
    // The 0 is a filler: confirmDialog() does not read the id for the two adding kinds.
    openDialog({InputDialog::Kind::addRole, 0, {}}, QString());
}

void MediaPersonPickerState::openAddPerson()
{
    if (canAddPerson())
        openDialog({InputDialog::Kind::addPerson, 0, {}}, QString());
}

void MediaPersonPickerState::openRenameRole(qint64 id, const QString &name)
{
    openDialog({InputDialog::Kind::renameRole, id, {}}, name);
}

void MediaPersonPickerState::openRenamePerson(qint64 categoryId, const QString &name)
{
    // The name goes in twice: the dialog keeps it as the old name to look up, while the text is
    // the copy the user edits.
    openDialog({InputDialog::Kind::renamePerson, categoryId, name}, name);
}

void MediaPersonPickerState::closeDialog()
{
    if (m_input.close())
        emit dialogChanged();
}

void MediaPersonPickerState::confirmDialog()
{
    // Taking moves the dialog and its text into a local, so the dialog is closed before the model
    // acts, and handlers of dialogChanged() cannot alter what is being confirmed.
    const auto taken = m_input.take();
    if (taken)
        emit dialogChanged();
    if (!taken || !m_model)
        return;
    // These refer into the local taken, which lives to the end of the method. The model's
    // coroutines take their names by value, so they may run on after it returns.
    const InputDialog &dialog = taken->first;
    const QString &text = taken->second;
    switch (dialog.kind) {
    case InputDialog::Kind::addPerson:
        m_model->addPerson(text);
        break;
    case InputDialog::Kind::addRole:
        detachPickerTask(m_model->addRole(text));
        break;
    case InputDialog::Kind::renameRole:
        detachPickerTask(m_model->renameRole(dialog.id, text));
        break;
    case InputDialog::Kind::renamePerson:
        detachPickerTask(m_model->renamePerson(dialog.id, dialog.name, text));
        break;
    }
}

void MediaPersonPickerState::requestDeleteRole(qint64 id, const QString &name)
{
    // One deletion at a time: while either target is set, further requests of both kinds are
    // ignored. confirmDeletion() clears them once its alert has been answered.
    if (m_deleteRole || m_deletePerson)
        return;
    m_deleteRole = DeleteRole{id, name};
    // The id is captured by value because the function runs only after the alert closes, long
    // after this call has returned.
    detachPickerTask(confirmDeletion(this, UiText::format(QStringLiteral("删除角色「%@」？"), name),
                           UiText::key("删除后该角色及其下相关人分组将移除，不可恢复"),
                           [id](MediaPersonPickerViewModel &model) { return model.deleteRole(id); }));
}

void MediaPersonPickerState::requestDeletePerson(const QString &key, qint64 categoryId, const QString &name)
{
    if (m_deleteRole || m_deletePerson)
        return;
    m_deletePerson = DeletePerson{key, categoryId, name};
    detachPickerTask(confirmDeletion(this, UiText::format(QStringLiteral("删除相关人「%@」？"), name),
                           UiText::key("将删除该角色下所有详情中此人名的关联，不可恢复"),
                           [categoryId, name](MediaPersonPickerViewModel &model) {
                               return model.deletePerson(categoryId, name);
                           }));
}

QCoro::Task<void> MediaPersonPickerState::confirmDeletion(
    QPointer<MediaPersonPickerState> self, UiText title, UiText message,
    std::function<QCoro::Task<void>(MediaPersonPickerViewModel &)> deletion)
{
    const Alert alert{std::move(title), std::move(message), {{UiText::key("取消"), false}, {UiText::key("删除"), true, true}}};
    // The result is the index of the button: 0 cancels, 1 deletes. No value also means no
    // deletion.
    const std::optional<int> pressed =
        co_await presentPickerAlert(self->m_view, self->m_model.data(), alert, self->m_lifetime.child());
    // The picker can be closed while its alert is up, so self must be checked before any member is
    // touched after the wait.
    if (!self)
        co_return;
    // Both are cleared whatever the answer, or the guards in the request methods would block every
    // later deletion. Only one of them was set.
    self->m_deleteRole.reset();
    self->m_deletePerson.reset();
    // The alert does not wait for the service.
    if (pressed == 1 && self->m_model)
        detachPickerTask(deletion(*self->m_model));
}

QVariantList MediaPersonPickerState::confirmSelection()
{
    QVariantList chosen;
    if (!m_model)
        return chosen;
    // Recents receive the selected keys as they stand, while the returned list leaves out keys
    // that match no known person.
    m_model->saveRecents();
    for (const Person &person : m_model->selectedPersons())
        chosen << QVariantMap{{QStringLiteral("categoryId"), person.categoryId}, {QStringLiteral("name"), person.name}};
    return chosen;
}

} // namespace quorvel
