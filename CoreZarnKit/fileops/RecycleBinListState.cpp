/*
 * Keeps a paged recycle-bin list consistent while pages arrive and entries are taken out. The
 * items, their id set, the offset and the end flag change together: a first page replaces them
 * all, later pages merge by id, and a removal lowers both counts. canLoadMore then judges from
 * that state alone.
 */
#include "CoreZarnKit/fileops/RecycleBinListState.h"

#include <algorithm>

namespace czk {

// The offset reads `this->items` because the parameter of that name is already moved from; it
// relies on items being declared before nextOffset.
RecycleBinListState::RecycleBinListState(QList<RecycleBinItem> items, qint64 totalCount)
    : items(std::move(items)), totalCount(totalCount), nextOffset(this->items.size())
{
    for (const auto &item : this->items)
        loadedIDs.insert(item.id);
}

void RecycleBinListState::reset(QList<RecycleBinItem> page, qint64 total)
{
    *this = RecycleBinListState(std::move(page), total);
    reachedEnd = items.isEmpty();
}

int RecycleBinListState::append(const QList<RecycleBinItem> &page, qint64 total)
{
    totalCount = total;
    if (page.isEmpty()) {
        reachedEnd = true;
        return 0;
    }
    // Counts known ids too: a page of 3 duplicates moves 40 to 43, so the next request does not
    // ask for them again.
    nextOffset += page.size();
    int added = 0;
    for (const auto &item : page) {
        if (loadedIDs.contains(item.id))
            continue;
        loadedIDs.insert(item.id);
        items.append(item);
        ++added;
    }
    if (added > 0) {
        staleRounds = 0;
        return added;
    }
    if (++staleRounds >= kMaxStaleRounds)
        reachedEnd = true;
    return 0;
}

bool RecycleBinListState::canLoadMore() const
{
    return !reachedEnd && items.size() < totalCount;
}

void RecycleBinListState::remove(const QSet<QString> &ids)
{
    const qint64 removed = items.removeIf([&](const RecycleBinItem &item) { return ids.contains(item.id); });
    totalCount = std::max<qint64>(0, totalCount - removed);
    nextOffset = std::max<qint64>(0, nextOffset - removed);
    loadedIDs.subtract(ids);
}

void RecycleBinListState::clear()
{
    *this = RecycleBinListState();
    reachedEnd = true;
}

} // namespace czk
