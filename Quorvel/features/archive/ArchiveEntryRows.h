#pragma once

#include "CoreZarnKit/archive/ExtractEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The archive browser's rows, read by the list role by role: a further page appends its rows, a
// new listing resets them, and a selection or hover change touches only the rows whose state
// changed, so a folder of tens of thousands of entries stays cheap to page. Main thread.
class ArchiveEntryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the archive sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        // The entry's name as the service gave it, to be shown as plain text.
        NameRole,
        IsFolderRole,
        // `FileTypeIcon.assetName` for the entry.
        IconRole,
        // Empty for folders and files below 1 byte, else the formatted size.
        SizeTextRole,
        SelectedRole,
        HoveredRole,
    };

    explicit ArchiveEntryRows(QObject *parent = nullptr);

    // The listing shown, numbered: the same listing grown at its end appends rows, anything
    // else resets them.
    void setEntries(quint64 listing, const QList<czk::ExtractEntry> &entries);
    void setSelection(const QSet<QString> &selection);
    void setHovered(const QString &id);
    const QList<czk::ExtractEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void touch(const QString &id, int role);

    quint64 m_listing = 0;
    QList<czk::ExtractEntry> m_entries;
    // Entry id to its row; the first row of a repeated id.
    QHash<QString, int> m_rowOfId;
    QSet<QString> m_selection;
    QString m_hovered;
};

} // namespace quorvel
