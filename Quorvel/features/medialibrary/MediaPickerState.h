#pragma once

#include "Quorvel/features/medialibrary/MediaPickerModel.h"
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// What the media pickers' own states share over their models: the view (whose window shows the
// confirmations over the picker), the title, the chosen strip and the recents, the clear and
// confirm buttons, the input dialog with its text, and the confirmation of a deletion. Each
// picker's state says what its dialogs and rows show. The view makes one, gives it the model
// and itself, and forwards every control here. Main thread.
class MediaPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the pickers' states")
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY languageChanged FINAL)
    // [{key, name}] of the chosen entries, in choice order.
    Q_PROPERTY(QVariantList chosenChips READ chosenChips NOTIFY contentChanged FINAL)
    // [{key, name, chosen}] of the stored recents the model knows, newest first.
    Q_PROPERTY(QVariantList recentChips READ recentChips NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool canClear READ canClear NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogPlaceholder READ dialogPlaceholder NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogConfirmTitle READ dialogConfirmTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogText READ dialogText WRITE setDialogText NOTIFY dialogChanged FINAL)
    Q_PROPERTY(bool dialogConfirmEnabled READ dialogConfirmEnabled NOTIFY dialogChanged FINAL)
public:
    ~MediaPickerState() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    virtual QString title() const = 0;
    QVariantList chosenChips() const;
    QVariantList recentChips() const;
    bool canClear() const;
    QString confirmTitle() const;

    bool dialogOpen() const { return m_input.open().has_value(); }
    // The open dialog's texts in the interface language; empty while none is open.
    QString dialogTitle() const;
    QString dialogPlaceholder() const;
    QString dialogConfirmTitle() const;
    const QString &dialogText() const { return m_input.text(); }
    void setDialogText(const QString &text);
    bool dialogConfirmEnabled() const { return m_input.confirmEnabled(); }

    Q_INVOKABLE void closeDialog();
    Q_INVOKABLE void clearDialogText() { setDialogText(QString()); }
    // Starts the dialog's operation with the text as typed and closes the dialog at once.
    Q_INVOKABLE void confirmDialog();
    // Stores the choice among the recents; the chosen entries follow.
    Q_INVOKABLE QVariantList confirmSelection();

signals:
    void modelChanged();
    void languageChanged();
    void contentChanged();
    void dialogChanged();

protected:
    // The open input dialog: one of the picker's own kinds, the node it is about and a name.
    struct Dialog {
        int kind = 0;
        qint64 id = 0;
        QString name;
        bool operator==(const Dialog &) const = default;
    };

    // What a dialog says (keys of the pickers' string tables): its title, its field's placeholder
    // and its confirm button.
    struct DialogTexts {
        const char *title = "";
        const char *placeholder = "";
        const char *confirm = "";
    };

    explicit MediaPickerState(QObject *parent);

    MediaPickerModel *pickerModel() const { return m_model; }
    // Follows this model from now on (its changes are the rows' and, when `dialogFollows`, the
    // dialog's); nothing when it is the model followed.
    void bindModel(MediaPickerModel *model, bool dialogFollows);
    const std::optional<Dialog> &openDialogState() const { return m_input.open(); }
    void openDialog(Dialog dialog, QString text);
    // Closes the dialog, handing back what was open and typed.
    std::optional<std::pair<Dialog, QString>> takeDialog();
    // The operation of the dialog confirmed with the text (a model is set).
    virtual void answerDialog(const Dialog &dialog, const QString &text) = 0;
    // The chosen keys in choice order, and the stored recents newest first (a model is set).
    virtual QVariantList chosenKeys() const = 0;
    virtual QVariantList recentKeys() const = 0;
    // The name a chip of the key shows; none leaves the chip out.
    virtual std::optional<QString> chipName(const QVariant &key, bool recent) const = 0;
    virtual bool isChosen(const QVariant &key) const = 0;
    // The texts of the dialog, read when it is drawn.
    virtual DialogTexts dialogTexts(const Dialog &dialog) const = 0;
    // The chosen entries as `confirmSelection` hands them on, after the model stored them.
    virtual QVariantList chosenEntries() const = 0;

    // Asks over the picker; pressing the button `confirm` (none: only an acknowledgement) runs
    // `action` on the model, which the alert does not wait for. The deletion asked for is over
    // (`deletionSettled`) once the alert has gone.
    static QCoro::Task<void> confirmDeletion(QPointer<MediaPickerState> self, Alert alert, std::optional<int> confirm,
                                             std::function<void(MediaPickerModel &)> action);
    virtual void deletionSettled() = 0;

private:
    QPointer<MediaPickerModel> m_model;
    QPointer<QQuickItem> m_view;
    platform::CancelToken m_lifetime;
    PickerInputDialog<Dialog> m_input;
};

} // namespace quorvel
