#pragma once

#include "Quorvel/features/medialibrary/MediaTypePickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaPickerState.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The type tag picker's own state over its model (see MediaPickerState): the node awaiting
// delete confirmation (refused outright for a type that still has categories), the input
// dialogs of types and categories, and what the picker's rows show (every chosen id, the recents
// the tree holds, the types, the category grid with "不选分类" first). Main thread.
// The base is named in full so that the QML tools find its properties.
class MediaTypeTagPickerState : public quorvel::MediaPickerState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::MediaTypePickerViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // [{id, name, active}] of the types.
    Q_PROPERTY(QVariantList typeRows READ typeRows NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool showsNoTypes READ showsNoTypes NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool hasActiveType READ hasActiveType NOTIFY contentChanged FINAL)
    // [{id, caption, chosen, isType}]: "不选分类" (the listed type itself), then its categories.
    Q_PROPERTY(QVariantList gridCells READ gridCells NOTIFY contentChanged FINAL)
public:
    // The input dialogs: a rename's `id` is the node renamed.
    enum class DialogKind { rename, addType, addCategory };
    struct DeleteTarget {
        qint64 id = 0;
        // As shown when the delete was asked for.
        QString name;
        bool isRoot = false;
        // A type that still had categories then: refused.
        bool blocked = false;
        bool operator==(const DeleteTarget &) const = default;
    };

    explicit MediaTypeTagPickerState(QObject *parent = nullptr) : MediaPickerState(parent) {}

    MediaTypePickerViewModel *model() const { return static_cast<MediaTypePickerViewModel *>(pickerModel()); }
    // A rename's title follows its node.
    void setModel(MediaTypePickerViewModel *model) { bindModel(model, true); }

    QString title() const override;
    QVariantList typeRows() const;
    bool showsNoTypes() const;
    bool hasActiveType() const;
    QVariantList gridCells() const;

    const std::optional<DeleteTarget> &deleteTarget() const { return m_deleteTarget; }

    Q_INVOKABLE void chooseType(qint64 id);
    Q_INVOKABLE void openAddType();
    Q_INVOKABLE void openAddCategory();
    Q_INVOKABLE void startRename(qint64 id, const QString &name);
    Q_INVOKABLE void requestDeleteRoot(qint64 id, const QString &name);
    Q_INVOKABLE void requestDeleteCategory(qint64 id, const QString &name);

    // The delete confirmation's title: a refusal for a type with categories, else the question
    // naming the node.
    static QString deleteTitle(const DeleteTarget &target);

protected:
    void answerDialog(const Dialog &dialog, const QString &text) override;
    // The chosen ids.
    QVariantList chosenEntries() const override;
    // A rename's title follows the node at drawing time: a type's, else (a category, a node gone)
    // a category's.
    DialogTexts dialogTexts(const Dialog &dialog) const override;
    // Every chosen id (one the tree lacks as "#<id>"), the recents the tree holds.
    QVariantList chosenKeys() const override;
    QVariantList recentKeys() const override;
    std::optional<QString> chipName(const QVariant &key, bool recent) const override;
    bool isChosen(const QVariant &key) const override { return model()->isSelected(key.toLongLong()); }
    void deletionSettled() override { m_deleteTarget.reset(); }

private:
    void openDialog(DialogKind kind, qint64 id, QString text);
    // Asks to delete the target over the picker (or says why it cannot go); the model deletes
    // after "删除".
    void confirmDelete(const DeleteTarget &target);

    std::optional<DeleteTarget> m_deleteTarget;
};

} // namespace quorvel
