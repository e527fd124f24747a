#pragma once

#include "CoreZarnKit/fileops/RecycleBinItem.h"

#include <QList>
#include <QSet>
#include <QString>

namespace czk {

// The recycle-bin list a screen shows while the user pages through it: the entries loaded so
// far (each id once), where to ask next and whether to ask at all. Paging stops on an empty
// page, and after three pages in a row that brought no new id (a service that keeps answering
// with what it already sent). A plain value of one screen model; main thread.
struct RecycleBinListState {
    static constexpr int kMaxStaleRounds = 3;

    QList<RecycleBinItem> items;
    qint64 totalCount = 0;
    // Advances by every entry the service returned, duplicates included.
    qint64 nextOffset = 0;
    bool reachedEnd = false;
    // The ids of `items`.
    QSet<QString> loadedIDs;
    int staleRounds = 0;

    RecycleBinListState() = default;
    RecycleBinListState(QList<RecycleBinItem> items, qint64 totalCount);

    // Replaces the whole state by a first page, taken whole; an empty one ends the paging.
    void reset(QList<RecycleBinItem> items, qint64 totalCount);
    // Adds the entries of a later page whose ids are new; answers how many were added.
    int append(const QList<RecycleBinItem> &page, qint64 totalCount);
    bool canLoadMore() const;
    // Takes the entries out after a restore or a delete; the counts drop by those removed.
    void remove(const QSet<QString> &ids);
    // After the whole bin was emptied.
    void clear();

    bool operator==(const RecycleBinListState &) const = default;
};

} // namespace czk
