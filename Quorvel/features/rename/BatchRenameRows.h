#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvel {

class BatchRenameNotices;
class BatchRenameRowsModel;

// The preview list of one batch rename: a row per chosen file with its proposed name, what a
// user typed or left out, and why a name cannot be sent. A typed name or a row left out asks
// for the session again (`reopenSession`, with whether a preview follows). Main thread.
class BatchRenameRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    Q_PROPERTY(int changedCount READ changedCountForView NOTIFY changed)
    // "共 %lld 项…", in the interface language.
    Q_PROPERTY(QString countLineText READ countLineText NOTIFY textsChanged)
    Q_PROPERTY(quorvel::BatchRenameRowsModel *listModel READ listModel CONSTANT)
    Q_MOC_INCLUDE("Quorvel/features/rename/BatchRenameRowsModel.h")
public:
    struct Row {
        czk::FileItem item;
        QString newName;
        bool ignored = false;
        bool manuallyEdited = false;

        // A non-empty name other than the file's own.
        bool isChanged() const { return !newName.isEmpty() && newName != item.name; }
        bool operator==(const Row &) const = default;
    };

    BatchRenameRows(QList<czk::FileItem> items, BatchRenameNotices &notices,
                    std::function<void(bool thenPreview)> reopenSession, QObject *parent);

    const QList<Row> &all() const { return m_rows; }
    // The session's entries, in row order.
    QList<czk::BatchRenameEntry> entries() const;
    QStringList fileIds() const;
    QStringList fileNames() const;
    // A preview's names into the rows that follow the rules.
    void applyNames(const QList<czk::BatchRenamePreviewName> &names);
    // The typed name, trimmed, keeps the file's extension; the row then takes no generated name.
    Q_INVOKABLE void commitManualEdit(const QString &id, const QString &name);
    Q_INVOKABLE void toggleIgnored(const QString &id);
    qint64 changedCount() const;
    int changedCountForView() const { return int(changedCount()); }
    // File id to new name of every row whose name changes.
    QMap<QString, QString> changedNames() const;
    // The names the rows' folder holds besides what the rows say (the file list's loaded
    // entries): a new name that one of them keeps is a clash.
    void setFolderNames(QSet<QString> names);
    // Per row, why its new name cannot be sent (a clash with a name the folder keeps or another
    // row's new name, or a name the service refuses), in the interface language; empty for a
    // row that stays or may be sent.
    QStringList problems() const;
    QString countLineText() const;
    BatchRenameRowsModel *listModel() const { return m_listModel; }

signals:
    void changed();
    void textsChanged();

private:
    qsizetype indexOf(const QString &id) const;

    BatchRenameNotices &m_notices;
    std::function<void(bool)> m_reopenSession;
    QList<Row> m_rows;
    QSet<QString> m_folderNames;
    BatchRenameRowsModel *m_listModel = nullptr;
};

} // namespace quorvel
