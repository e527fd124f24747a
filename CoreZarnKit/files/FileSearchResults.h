#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>

namespace czk {

// Where a search looks: the whole drive or the folder on screen.
enum class FileSearchScope { allFiles, currentDirectory };

// The whole result of a search: every match once, in the order gathered, and the total the
// service reported with the last page read (which can exceed the items).
struct FileSearchResults {
    QList<FileItem> items;
    qint64 totalCount = 0;
};

} // namespace czk
