/*
 * Holds a copy of the archive listing for a QML list and reports each change as narrowly as it
 * can. setEntries() keeps the entries and an id-to-row map, which touch() uses to turn an id from
 * setSelection() or setHovered() into a one-row dataChanged. data() works out the selected and
 * hovered states when they are read, so the setters only store the new state and signal it.
 */
#include "Quorvel/features/archive/ArchiveEntryRows.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"

namespace quorvel {

ArchiveEntryRows::ArchiveEntryRows(QObject *parent) : QAbstractListModel(parent) {}

void ArchiveEntryRows::setEntries(quint64 listing, const QList<czk::ExtractEntry> &entries)
{
    const qsizetype shown = m_entries.size();
    // The same listing number with the same count is taken as unchanged without comparing entries,
    // so the caller must use a new number when entries are replaced.
    if (listing == m_listing && entries.size() == shown)
        return;
    if (listing == m_listing && entries.size() > shown) {
        // Growing from 100 to 150 entries announces rows 100 to 149. Qt requires the rows to be
        // added between the begin and end calls.
        beginInsertRows({}, int(shown), int(entries.size() - 1));
        for (qsizetype row = shown; row < entries.size(); ++row) {
            m_entries << entries.at(row);
            m_rowOfId.insert(entries.at(row).id(), int(row));
        }
        endInsertRows();
    } else {
        beginResetModel();
        m_listing = listing;
        m_entries = entries;
        m_rowOfId.clear();
        // Walking backwards lets the first row of a repeated id be written last and win.
        for (qsizetype row = m_entries.size() - 1; row >= 0; --row)
            m_rowOfId.insert(m_entries.at(row).id(), int(row));
        endResetModel();
    }
    emit countChanged();
}

void ArchiveEntryRows::setSelection(const QSet<QString> &selection)
{
    if (selection == m_selection)
        return;
    const QSet<QString> before = std::exchange(m_selection, selection);
    // Large changes ("全选" over a long folder) tell the list once.
    const QSet<QString> changed = (before - m_selection) + (m_selection - before);
    if (changed.size() > 64) {
        if (!m_entries.isEmpty())
            emit dataChanged(index(0), index(int(m_entries.size() - 1)), {SelectedRole});
        return;
    }
    for (const QString &id : changed)
        touch(id, SelectedRole);
}

void ArchiveEntryRows::setHovered(const QString &id)
{
    if (id == m_hovered)
        return;
    // The new id is stored before signalling, because the list may read data() again from within
    // dataChanged.
    const QString before = std::exchange(m_hovered, id);
    touch(before, HoveredRole);
    touch(m_hovered, HoveredRole);
}

void ArchiveEntryRows::touch(const QString &id, int role)
{
    // Ids without a row are skipped, such as a selected entry outside this listing or the empty id
    // that stands for no hover.
    const auto found = m_rowOfId.constFind(id);
    if (found == m_rowOfId.constEnd())
        return;
    const QModelIndex at = index(*found);
    emit dataChanged(at, at, {role});
}

int ArchiveEntryRows::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ArchiveEntryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const czk::ExtractEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole: return entry.id();
    case NameRole: return entry.fileName;
    case IsFolderRole: return entry.isFolder;
    case IconRole: return FileTypeIcon::assetName(entry.isFolder, entry.ico);
    case SizeTextRole: return entry.isFolder || entry.size < 1 ? QString() : formatFileSize(entry.size);
    case SelectedRole: return m_selection.contains(entry.id());
    case HoveredRole: return !m_hovered.isEmpty() && m_hovered == entry.id();
    default: return {};
    }
}

QHash<int, QByteArray> ArchiveEntryRows::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {NameRole, "name"},         {IsFolderRole, "isFolder"}, {IconRole, "icon"},
            {SizeTextRole, "sizeText"}, {SelectedRole, "selected"}, {HoveredRole, "hovered"}};
}

} // namespace quorvel
