#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/screen/RowMenuEntry.h"
#include "Quorvel/features/files/screen/SelectionBarFit.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// What the row menus and the selection bar show and run (the screen answers: its operations
// act through several parts): the entry lists built for the moment they are shown, and the
// bar's own commands.
class FilesMenuSource {
public:
    // The row menu of an item (the selection's when the item is in it).
    virtual QList<RowMenuEntry> rowContextMenu(const czk::FileItem &item) = 0;
    // The bar's operations on the items, and its "更多" menu: the operations that did not fit
    // (core and info) and the rest of what the items take.
    virtual QList<SelOp> selectionOperations(const QList<czk::FileItem> &items) = 0;
    virtual QList<RowMenuEntry> selectionMoreMenu(const QList<SelOp> &core, const QList<SelOp> &info,
                                                  const QList<czk::FileItem> &items) = 0;
    // The bar's duplicate-lookup candidate (none: no duplicate button) and whether a lookup of
    // the item runs now.
    virtual std::optional<czk::FileItem> duplicateLookupCandidate() const = 0;
    virtual bool looksUpDuplicatesOf(const QString &id) const = 0;
    virtual void lookUpDuplicates(const czk::FileItem &item) = 0;
    // The bar's delete: records in a history list, else files.
    virtual void requestBarDelete(const QList<czk::FileItem> &items) = 0;

protected:
    ~FilesMenuSource() = default;
};

} // namespace quorvel
