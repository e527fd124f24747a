#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/share/ShareReceiveService.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace quorvel {

class ShareReceiveViewModel;

// Where the receive sheet stands in the share and what its list shows: the folder path from the
// share's root, the entries of the folder listed last, and the user's browsing state over them
// (search, sort, type filter, list or grid), filtered and sorted here on the client. The model
// publishes it (listChanged, with the selection's texts). Main thread.
class ShareReceiveBrowsing {
public:
    explicit ShareReceiveBrowsing(ShareReceiveViewModel &receive);

    // The folder ids of the share's root.
    static inline const QString kRootId = QStringLiteral("0");

    const QList<czk::ShareDetailFile> &files() const { return m_files; }
    const QList<czk::ShareCrumb> &pathStack() const { return m_pathStack; }
    QString currentCid() const;
    // A folder's listing: its entries, with search and type filter reset.
    void showFolder(QList<czk::ShareDetailFile> files);
    // The root's crumb, named `name`, when no path is set yet.
    void startAtRoot(const QString &name);
    // Opens the folder entry `fid` of the listing; false for an unknown entry or a file.
    bool enterFolder(const QString &fid);
    // Goes back to the crumb at `index`; false for the last crumb or one out of range.
    bool backTo(int index);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    czk::ShareViewMode viewMode() const { return m_viewMode; }
    void setViewMode(czk::ShareViewMode mode);
    czk::FileSort::Field sortField() const { return m_sortField; }
    bool sortAsc() const { return m_sortAsc; }
    // Fields beyond the file sort's are ignored.
    void setSort(int field, bool ascending);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    void setTypeFilter(czk::FileTypeFilter filter);

    // The listing as shown: filtered by type and keyword, sorted (folders first without a type
    // filter).
    QList<czk::ShareDetailFile> visibleFiles() const;
    qint64 folderCount() const;

    // For the views: {fid, name, isFolder, detail, sizeText, icon, thumb} of each visible entry,
    // {name, last} of each crumb, and the text an empty list shows.
    QVariantList rows() const;
    QVariantList crumbs() const;
    QString emptyText() const;

private:
    ShareReceiveViewModel &m_receive;
    QList<czk::ShareDetailFile> m_files;
    QList<czk::ShareCrumb> m_pathStack;
    QString m_searchText;
    czk::ShareViewMode m_viewMode = czk::ShareViewMode::list;
    czk::FileSort::Field m_sortField = czk::FileSort::Field::createTime;
    bool m_sortAsc = false;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
};

} // namespace quorvel
