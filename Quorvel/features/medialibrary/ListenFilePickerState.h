#pragma once

#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// What the file picker's window keeps of its own: list or grid, the selection (by file id, kept
// across folders and searches), the sort panel, and the texts that follow them. The view makes
// one per window, over the opener's model. Main thread.
class ListenFilePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::ListenFilePickerViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY viewModeChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    // Raised on every change of the selection, for bindings that ask isSelected.
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionChanged FINAL)
    // "已选 %lld" (several files only, from the first one on), else empty.
    Q_PROPERTY(QString countText READ countText NOTIFY selectionChanged FINAL)
    // "添加 (3)" / "添加" for several files, "确定" otherwise.
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY modelChanged FINAL)
    // What stands where the list is empty: "searching", "empty" (with emptyText) or "none".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY contentChanged FINAL)
public:
    explicit ListenFilePickerState(QObject *parent = nullptr);

    ListenFilePickerViewModel *model() const { return m_model; }
    void setModel(ListenFilePickerViewModel *model);
    bool grid() const { return m_grid; }
    void setGrid(bool grid);
    int selectedCount() const { return int(m_selected.size()); }
    int selectionRevision() const { return m_revision; }
    QString countText() const;
    QString confirmTitle() const;
    QString searchPlaceholder() const;
    QString emptyState() const;
    QString emptyText() const;
    QString emptySymbol() const;
    bool showsSpinner() const;

    Q_INVOKABLE bool isSelected(const QString &id) const;
    // A click on a row or cell: a folder opens, a file toggles.
    Q_INVOKABLE void handleTap(const QString &id);
    // The toggle of a row or cell (folders too, with several files).
    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE void openFolder(const QString &id);
    Q_INVOKABLE void navigate(const QString &folderId, bool isCurrent);
    // The chosen files, in the order they were chosen.
    QList<czk::FileItem> chosen() const { return m_selected; }
    Q_INVOKABLE QVariant chosenValue() const;

signals:
    void modelChanged();
    void viewModeChanged();
    void selectionChanged();
    void contentChanged();

private:
    const czk::FileItem *shown(const QString &id) const;

    QPointer<ListenFilePickerViewModel> m_model;
    bool m_grid = true;
    QList<czk::FileItem> m_selected;
    int m_revision = 0;
};

} // namespace quorvel
