#pragma once

#include "Quorvel/medialibrary/MediaTypePickerViewModel.h"
#include "Quorvel/medialibrary/MediaPickerSupport.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The type tag picker's own state over its model: the open input dialog and its text, the node
// awaiting delete confirmation (refused outright for a type that still has categories), and
// what the picker's rows show (the chosen strip, the recents, the types, the category grid with
// "不选分类" first). The view makes one, gives it the model and itself (`view`, whose window
// shows the confirmation over the picker), and forwards every control here. Main thread.
class MediaTypeTagPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::MediaTypePickerViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY languageChanged FINAL)
    // [{key, name}] of every chosen id, in choice order.
    Q_PROPERTY(QVariantList chosenChips READ chosenChips NOTIFY contentChanged FINAL)
    // [{key, name, chosen}] of the stored recents the tree holds, newest first.
    Q_PROPERTY(QVariantList recentChips READ recentChips NOTIFY contentChanged FINAL)
    // [{id, name, active}] of the types.
    Q_PROPERTY(QVariantList typeRows READ typeRows NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool showsNoTypes READ showsNoTypes NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool hasActiveType READ hasActiveType NOTIFY contentChanged FINAL)
    // [{id, caption, chosen, isType}]: "不选分类" (the listed type itself), then its categories.
    Q_PROPERTY(QVariantList gridCells READ gridCells NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool canClear READ canClear NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogPlaceholder READ dialogPlaceholder NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogConfirmTitle READ dialogConfirmTitle NOTIFY dialogChanged FINAL)
    Q_PROPERTY(QString dialogText READ dialogText WRITE setDialogText NOTIFY dialogChanged FINAL)
    Q_PROPERTY(bool dialogConfirmEnabled READ dialogConfirmEnabled NOTIFY dialogChanged FINAL)
public:
    struct InputDialog {
        enum class Kind { rename, addType, addCategory };
        Kind kind = Kind::addType;
        // The node renamed.
        qint64 id = 0;
        bool operator==(const InputDialog &) const = default;
    };
    struct DeleteTarget {
        qint64 id = 0;
        // As shown when the delete was asked for.
        QString name;
        bool isRoot = false;
        // A type that still had categories then: refused.
        bool blocked = false;
        bool operator==(const DeleteTarget &) const = default;
    };

    explicit MediaTypeTagPickerState(QObject *parent = nullptr);
    ~MediaTypeTagPickerState() override;

    MediaTypePickerViewModel *model() const { return m_model; }
    void setModel(MediaTypePickerViewModel *model);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    QString title() const;
    QVariantList chosenChips() const;
    QVariantList recentChips() const;
    QVariantList typeRows() const;
    bool showsNoTypes() const;
    bool hasActiveType() const;
    QVariantList gridCells() const;
    bool canClear() const;
    QString confirmTitle() const;

    const std::optional<InputDialog> &dialog() const { return m_input.open(); }
    bool dialogOpen() const { return m_input.open().has_value(); }
    // A rename's title follows the node at drawing time: a type's, else (a category, a node gone)
    // a category's.
    QString dialogTitle() const;
    QString dialogPlaceholder() const;
    QString dialogConfirmTitle() const;
    const QString &dialogText() const { return m_input.text(); }
    void setDialogText(const QString &text);
    bool dialogConfirmEnabled() const;
    const std::optional<DeleteTarget> &deleteTarget() const { return m_deleteTarget; }

    Q_INVOKABLE void chooseType(qint64 id);
    Q_INVOKABLE void openAddType();
    Q_INVOKABLE void openAddCategory();
    Q_INVOKABLE void startRename(qint64 id, const QString &name);
    Q_INVOKABLE void closeDialog();
    Q_INVOKABLE void clearDialogText() { setDialogText(QString()); }
    // Starts the dialog's edit with the text as typed and closes the dialog at once.
    Q_INVOKABLE void submitDialog();
    // The video library's name for submitDialog().
    void commitDialog() { submitDialog(); }
    Q_INVOKABLE void requestDeleteRoot(qint64 id, const QString &name);
    Q_INVOKABLE void requestDeleteCategory(qint64 id, const QString &name);
    // Stores the choice among the recents; the chosen ids follow.
    Q_INVOKABLE QVariantList confirmSelection();

    // The delete confirmation's title: a refusal for a type with categories, else the question
    // naming the node.
    static QString deleteTitle(const DeleteTarget &target);

signals:
    void modelChanged();
    void languageChanged();
    void contentChanged();
    void dialogChanged();

private:
    void openDialog(InputDialog dialog, QString text);
    static QCoro::Task<void> confirmDelete(QPointer<MediaTypeTagPickerState> self, DeleteTarget target);

    QPointer<MediaTypePickerViewModel> m_model;
    QPointer<QQuickItem> m_view;
    platform::CancelToken m_lifetime;
    PickerInputDialog<InputDialog> m_input;
    std::optional<DeleteTarget> m_deleteTarget;
};

} // namespace quorvel
