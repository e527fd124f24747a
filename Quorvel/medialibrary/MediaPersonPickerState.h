#pragma once

#include "Quorvel/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/medialibrary/MediaPickerSupport.h"
#include "Quorvel/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The person picker's own state over its model: the gender chip, the initial letter, the open
// input dialog and its text, the deletions awaiting confirmation, and what the picker's rows
// show (the chosen strip, the recents, the roles, the people under the letter, the empty text).
// The view makes one, gives it the model and itself (`view`, whose window shows the delete
// confirmations over the picker), and forwards every control here. Main thread.
class MediaPersonPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::MediaPersonPickerViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY languageChanged FINAL)
    // [{key, name}] of the chosen people the model knows, in choice order.
    Q_PROPERTY(QVariantList chosenChips READ chosenChips NOTIFY contentChanged FINAL)
    // [{key, name, chosen}] of the stored recents the model knows, newest first.
    Q_PROPERTY(QVariantList recentChips READ recentChips NOTIFY contentChanged FINAL)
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
    Q_PROPERTY(bool canClear READ canClear NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogPlaceholder READ dialogPlaceholder NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogConfirmTitle READ dialogConfirmTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogText READ dialogText WRITE setDialogText NOTIFY dialogChanged FINAL)
    Q_PROPERTY(bool dialogConfirmEnabled READ dialogConfirmEnabled NOTIFY dialogChanged FINAL)
public:
    // The open input dialog.
    struct InputDialog {
        enum class Kind { renameRole, renamePerson, addRole, addPerson };
        Kind kind = Kind::addRole;
        // The role renamed, or the renamed person's role.
        qint64 id = 0;
        // The person's current name.
        QString name;
        bool operator==(const InputDialog &) const = default;
    };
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

    explicit MediaPersonPickerState(QObject *parent = nullptr);
    ~MediaPersonPickerState() override;

    MediaPersonPickerViewModel *model() const { return m_model; }
    void setModel(MediaPersonPickerViewModel *model);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // The letter-bar entry of a name: the Latin initial of its first character, else "#".
    static QString initialLetter(const QString &name);
    // "热", "A" to "Z", "#".
    static const QStringList &letters();
    // The model's visible people under the chosen letter: the grid's.
    QList<MediaPersonPickerViewModel::Person> displayedPersons() const;

    QString title() const;
    QVariantList chosenChips() const;
    QVariantList recentChips() const;
    QVariantList roleRows() const;
    QVariantList visiblePersons() const;
    QString emptyText() const;
    QString letter() const { return m_letter.value_or(QString()); }
    QString gender() const { return m_gender.value_or(QString()); }
    QString orderTitle() const;
    bool canAddPerson() const;
    bool canClear() const;
    QString confirmTitle() const;

    const std::optional<InputDialog> &dialog() const { return m_input.open(); }
    bool dialogOpen() const { return m_input.open().has_value(); }
    QString dialogTitle() const;
    QString dialogPlaceholder() const;
    QString dialogConfirmTitle() const;
    const QString &dialogText() const { return m_input.text(); }
    void setDialogText(const QString &text);
    bool dialogConfirmEnabled() const;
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
    Q_INVOKABLE void closeDialog();
    Q_INVOKABLE void clearDialogText() { setDialogText(QString()); }
    // Starts the dialog's operation with the text as typed and closes the dialog at once.
    Q_INVOKABLE void confirmDialog();
    // Asks to confirm over the picker; the model deletes after "删除".
    Q_INVOKABLE void requestDeleteRole(qint64 id, const QString &name);
    Q_INVOKABLE void requestDeletePerson(const QString &key, qint64 categoryId, const QString &name);
    // Stores the choice among the recents; the chosen people follow (as [{categoryId, name}]).
    Q_INVOKABLE QVariantList confirmSelection();

signals:
    void modelChanged();
    void languageChanged();
    void contentChanged();
    void filtersChanged();
    void dialogChanged();

private:
    void openDialog(InputDialog dialog, QString text);
    static QCoro::Task<void> confirmDeletion(QPointer<MediaPersonPickerState> self, UiText title, UiText message,
                                             std::function<QCoro::Task<void>(MediaPersonPickerViewModel &)> deletion);

    QPointer<MediaPersonPickerViewModel> m_model;
    QPointer<QQuickItem> m_view;
    platform::CancelToken m_lifetime;
    std::optional<QString> m_gender;
    std::optional<QString> m_letter;
    PickerInputDialog<InputDialog> m_input;
    std::optional<DeleteRole> m_deleteRole;
    std::optional<DeletePerson> m_deletePerson;
};

} // namespace quorvel
