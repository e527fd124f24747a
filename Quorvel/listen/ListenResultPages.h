#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"

#include <QList>

namespace quorvel {

// The entries a paged Listen list has gathered: a first page replaces them, a later one adds to
// them; the service's count is kept, and a page shorter than asked for ends the list.
struct ListenResultPages {
    QList<czk::ListenItem> items;
    qint64 total = 0;
    bool reachedEnd = false;

    void apply(const czk::ListenPage &page, bool first, qint64 pageSize)
    {
        if (first)
            items = page.items;
        else
            items.append(page.items);
        total = page.totalCount;
        if (page.items.size() < pageSize)
            reachedEnd = true;
    }
};

} // namespace quorvel
