#pragma once

#include "Quorvel/features/files/model/FilesListingRecords.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace czk {
struct FileItem;
} // namespace czk

namespace quorvel {

class FilesViewModel;

// The upload and receive history lists of a pane (`FilesViewModel::history`): their pages, the
// names of the records' folders, the way back from a folder opened out of them, and deleting
// and clearing their records. The pane keeps which list it shows; the part reads and moves the
// pane's listing. Main thread; a pane without a history kind or file service has none of it.
class FilesHistoryLists {
public:
    // The page of a history list in scroll mode.
    static constexpr qint64 kScrollPageSize = 100;
    // Records deleted by one request when a history list is cleared.
    static constexpr qint64 kDeleteBatch = 200;

    // The pane outlives the part.
    explicit FilesHistoryLists(FilesViewModel &pane) : m_pane(pane) {}

    // A page of the list from `offset`, of the pager's size (scroll mode: kScrollPageSize).
    QCoro::Task<HistoryPage> fetchPage(qint64 offset);
    // Without folders while a type filter is on.
    QList<czk::FileItem> filter(const QList<czk::FileItem> &items) const;
    // Asks for the names of the records' folders not known yet (the receive list only while it
    // shows search results).
    void resolveParentNames();
    // Back from a folder opened out of the list.
    void returnToList();
    static QString emptyText(bool isReceive);
    // Deletes the records (never the files), then lists again.
    void deleteRecords(const QList<czk::FileItem> &items);
    // Deletes every record, and the files first when `deletingSourceFiles`.
    QCoro::Task<void> clear(bool deletingSourceFiles);

private:
    FilesViewModel &m_pane;
};

} // namespace quorvel
