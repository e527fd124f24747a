#pragma once

#include "Quorvel/features/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaPickerState.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The person picker's own state over its model (see MediaPickerState): the gender chip, the
// initial letter, the deletions awaiting confirmation, the input dialogs of roles and people, and
// what the picker's rows show (the chosen people the model knows, the recents, the roles, the
// people under the letter, the empty text). Main thread.
// The base is named in full so that the QML tools find its properties.
class MediaPersonPickerState : public quorvel::MediaPickerState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::MediaPersonPickerViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // [{role (undefined for "全部"), name, active}].
    Q_PROPERTY(QVariantList roleRows READ roleRows NOTIFY contentChanged FINAL)
    // [{key, name, categoryId, chosen}] of the grid.
    Q_PROPERTY(QVariantList visiblePersons READ visiblePersons NOTIFY contentChanged FINAL)
    // The grid's empty text; empty while something shows or the people are loading.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList letters READ letters CONSTANT FINAL)
    // The chosen letter; empty for none ("热").
    Q_PROPERTY(QString letter READ letter NOTIFY filtersChanged FINAL)
    // The chosen gender chip; empty for "全部".
    Q_PROPERTY(QString gender READ gender NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString orderTitle READ orderTitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool canAddPerson READ canAddPerson NOTIFY contentChanged FINAL)
public:
    // The input dialogs: their `id` is the role renamed or the renamed person's role, their
    // `name` the person's current name.
    enum class DialogKind { renameRole, renamePerson, addRole, addPerson };
    struct DeleteRole {
        qint64 id = 0;
        QString name;
        bool operator==(const DeleteRole &) const = default;
    };
    struct DeletePerson {
        QString id;
        qint64 categoryId = 0;
        QString name;
        bool operator==(const DeletePerson &) const = default;
    };

    explicit MediaPersonPickerState(QObject *parent = nullptr) : MediaPickerState(parent) {}

    MediaPersonPickerViewModel *model() const { return static_cast<MediaPersonPickerViewModel *>(pickerModel()); }
    void setModel(MediaPersonPickerViewModel *model) { bindModel(model, false); }

    // The letter-bar entry of a name: the Latin initial of its first character, else "#".
    static QString initialLetter(const QString &name);
    // "热", "A" to "Z", "#".
    static const QStringList &letters();
    // The model's visible people under the chosen letter: the grid's.
    QList<MediaPersonPickerViewModel::Person> displayedPersons() const;

    QString title() const override;
    QVariantList roleRows() const;
    QVariantList visiblePersons() const;
    QString emptyText() const;
    QString letter() const { return m_letter.value_or(QString()); }
    QString gender() const { return m_gender.value_or(QString()); }
    QString orderTitle() const;
    bool canAddPerson() const;

    const std::optional<DeleteRole> &deleteRole() const { return m_deleteRole; }
    const std::optional<DeletePerson> &deletePersonTarget() const { return m_deletePerson; }

    // "热" clears the letter; the chosen letter clicked again clears it too.
    Q_INVOKABLE void chooseLetter(const QString &entry);
    // "全部" (or empty) for none.
    Q_INVOKABLE void chooseGender(const QString &gender);
    // Undefined for "全部".
    Q_INVOKABLE void chooseRole(const QVariant &role);
    Q_INVOKABLE void flipOrder();
    Q_INVOKABLE void openAddRole();
    Q_INVOKABLE void openAddPerson();
    Q_INVOKABLE void openRenameRole(qint64 id, const QString &name);
    Q_INVOKABLE void openRenamePerson(qint64 categoryId, const QString &name);
    // Asks to confirm over the picker; the model deletes after "删除".
    Q_INVOKABLE void requestDeleteRole(qint64 id, const QString &name);
    Q_INVOKABLE void requestDeletePerson(const QString &key, qint64 categoryId, const QString &name);

signals:
    void filtersChanged();

protected:
    void answerDialog(const Dialog &dialog, const QString &text) override;
    // As [{categoryId, name}].
    QVariantList chosenEntries() const override;
    DialogTexts dialogTexts(const Dialog &dialog) const override;
    // People the model knows only.
    QVariantList chosenKeys() const override;
    QVariantList recentKeys() const override;
    std::optional<QString> chipName(const QVariant &key, bool recent) const override;
    bool isChosen(const QVariant &key) const override { return model()->isSelected(key.toString()); }
    void deletionSettled() override;

private:
    void openDialog(DialogKind kind, qint64 id, QString name, QString text);
    // Asks to delete over the picker; the model deletes after "删除".
    void confirmDeletion(UiText title, UiText message,
                         std::function<QCoro::Task<void>(MediaPersonPickerViewModel &)> deletion);

    std::optional<QString> m_gender;
    std::optional<QString> m_letter;
    std::optional<DeleteRole> m_deleteRole;
    std::optional<DeletePerson> m_deletePerson;
};

} // namespace quorvel
