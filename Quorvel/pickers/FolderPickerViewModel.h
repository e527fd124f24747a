#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class FilesViewModel;

// The folder picker's model: the folder it shows (the root first), the way back up, and its
// subfolders, of which the blocked ones (the folders being moved or copied) are not offered.
// It lists through the pane it serves. Main thread.
class FolderPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::FilesViewModel *pane READ pane WRITE setPane NOTIFY paneChanged FINAL)
    Q_PROPERTY(QStringList blockedIds MEMBER m_blockedIds NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString currentId READ currentId NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString pathText READ pathText NOTIFY foldersChanged FINAL)
    // The shown folder's name; empty for the root.
    Q_PROPERTY(QString currentName READ currentName NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY foldersChanged FINAL)
    // {id, name} of each subfolder offered.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY foldersChanged FINAL)
public:
    explicit FolderPickerViewModel(QObject *parent = nullptr);

    FilesViewModel *pane() const { return m_pane; }
    void setPane(FilesViewModel *pane);
    QString currentId() const { return m_path.isEmpty() ? QStringLiteral("0") : m_path.last().first; }
    QString pathText() const;
    QString currentName() const { return m_path.isEmpty() ? QString() : m_path.last().second; }
    bool canGoUp() const { return !m_path.isEmpty(); }
    bool loading() const { return m_loading; }
    QVariantList folders() const;

    Q_INVOKABLE void enter(const QString &id, const QString &name);
    Q_INVOKABLE void goUp();
    QCoro::Task<void> reload();

signals:
    void paneChanged();
    void foldersChanged();

private:
    QPointer<FilesViewModel> m_pane;
    QStringList m_blockedIds;
    // (id, name) from below the root to the shown folder.
    QList<std::pair<QString, QString>> m_path;
    QList<czk::FileItem> m_folders;
    bool m_loading = false;
    quint64 m_generation = 0;
};

} // namespace quorvel
