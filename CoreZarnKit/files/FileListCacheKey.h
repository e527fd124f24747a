#pragma once

#include <QString>

namespace czk {

// The identity of one cached listing page: folder, sort field (wire value), direction and
// folders-first flag. The cache indexes pages by storageKey().
struct FileListCacheKey {
    QString directoryId;
    QString sortField;
    bool ascending = false;
    bool folderFirst = false;

    bool operator==(const FileListCacheKey &) const = default;

    // "<directoryId>|<sortField>|<1 or 0>|<1 or 0>", for example "0|user_ptime|0|1".
    QString storageKey() const
    {
        return directoryId + u'|' + sortField + u'|' + (ascending ? u'1' : u'0') + u'|' + (folderFirst ? u'1' : u'0');
    }
};

} // namespace czk
