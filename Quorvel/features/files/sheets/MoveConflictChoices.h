#pragma once

#include "CoreZarnKit/fileops/MoveConflict.h"
#include "CoreZarnKit/fileops/MoveConflictAction.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class FilesViewModel;

// The move-conflict sheet's choices over the clashes the service reported: one policy for the
// same-name files (keep both or replace), one for the same-name folders (keep both or merge);
// items that clash with an entry of the other type get no choice and are renamed by the
// service. Both start at keeping both. Main thread.
class MoveConflictChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet: takes the clashes of the pane's pending prompt.
    Q_PROPERTY(quorvel::FilesViewModel *pane READ pane WRITE setPane NOTIFY changed FINAL)
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    // {id, name, assetName, label} of every clash, in the service's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed FINAL)
    Q_PROPERTY(int folderCount READ folderCount NOTIFY changed FINAL)
    Q_PROPERTY(int mismatchCount READ mismatchCount NOTIFY changed FINAL)
    // "keepBoth", "replace" or "merge".
    Q_PROPERTY(QString fileAction READ fileAction WRITE setFileAction NOTIFY changed FINAL)
    Q_PROPERTY(QString folderAction READ folderAction WRITE setFolderAction NOTIFY changed FINAL)
public:
    explicit MoveConflictChoices(QObject *parent = nullptr);
    explicit MoveConflictChoices(QList<czk::MoveConflict> conflicts, QObject *parent = nullptr);

    FilesViewModel *pane() const;
    void setPane(FilesViewModel *pane);

    QString message() const;
    QVariantList rows() const;
    int fileCount() const { return count(czk::MoveConflict::Kind::fileFile); }
    int folderCount() const { return count(czk::MoveConflict::Kind::folderFolder); }
    int mismatchCount() const;
    QString fileAction() const { return raw(m_fileAction); }
    void setFileAction(const QString &action);
    QString folderAction() const { return raw(m_folderAction); }
    void setFolderAction(const QString &action);

    // Source id to action: the file choice for every same-name file, the folder choice for every
    // same-name folder, nothing for the others.
    QMap<QString, czk::MoveConflictAction> resolutions() const;
    // The same with the actions as "keepBoth", "replace" or "merge" (what the screen takes).
    Q_INVOKABLE QVariantMap resolutionMap() const;

signals:
    void changed();

private:
    int count(czk::MoveConflict::Kind kind) const;
    static QString raw(czk::MoveConflictAction action);

    QPointer<FilesViewModel> m_pane;
    QList<czk::MoveConflict> m_conflicts;
    czk::MoveConflictAction m_fileAction = czk::MoveConflictAction::keepBoth;
    czk::MoveConflictAction m_folderAction = czk::MoveConflictAction::keepBoth;
};

} // namespace quorvel
