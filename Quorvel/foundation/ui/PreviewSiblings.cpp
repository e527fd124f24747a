/*
 * Filters a list by preview kind, keeping its order, then looks up the opened file in the result
 * by id.
 */
#include "Quorvel/foundation/ui/PreviewSiblings.h"

#include <algorithm>

namespace quorvel {

std::pair<QList<czk::FileItem>, qsizetype> previewSiblings(const QList<czk::FileItem> &items, const czk::FileItem &item,
                                                           std::initializer_list<czk::PreviewKind> kinds)
{
    QList<czk::FileItem> siblings;
    for (const czk::FileItem &entry : items) {
        if (entry.isFolder)
            continue;
        const czk::PreviewKind kind = czk::PreviewKinds::forItem(entry);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            siblings << entry;
    }
    // Stays 0 when no id matches, even if siblings is empty, so a caller checks the list before
    // indexing with it.
    qsizetype index = 0;
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        if (siblings[i].id == item.id) {
            index = i;
            break;
        }
    }
    return {siblings, index};
}

} // namespace quorvel
