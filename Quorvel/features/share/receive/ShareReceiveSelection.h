#pragma once

#include "CoreZarnKit/share/ShareReceiveService.h"

#include <QList>
#include <QSet>
#include <QString>

namespace quorvel {

class ShareReceiveViewModel;

// The entries of the listed folder the user has ticked, by fid: all of them when a folder is
// listed, then toggled one by one or over the entries shown. The model publishes it
// (selectionChanged). Main thread.
class ShareReceiveSelection {
public:
    explicit ShareReceiveSelection(ShareReceiveViewModel &receive);

    const QSet<QString> &selected() const { return m_selected; }
    // Every entry of a new listing, quietly: the listing's publication follows.
    void selectListing(const QList<czk::ShareDetailFile> &files);
    void clear();
    void toggle(const QString &fid);
    // Selects the entries shown, or unselects them when all are selected already.
    void toggleSelectAll(const QList<czk::ShareDetailFile> &visible);
    // Flips each shown entry; entries filtered out keep their state.
    void invert(const QList<czk::ShareDetailFile> &visible);
    bool allSelected(const QList<czk::ShareDetailFile> &visible) const;
    // The selected entries of `files`, in its order.
    QList<czk::ShareDetailFile> selectedOf(const QList<czk::ShareDetailFile> &files) const;

private:
    ShareReceiveViewModel &m_receive;
    QSet<QString> m_selected;
};

} // namespace quorvel
