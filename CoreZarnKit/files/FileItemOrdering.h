#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace czk {

// The items whose ids are not yet in `seen`, in order (the first occurrence wins); their ids
// are added to `seen`.
QList<FileItem> filterUnseenItems(const QList<FileItem> &items, QSet<QString> &seen);

// The client's own order of file records: folders first when asked, then the sort field in
// its direction (items without the sorted date last in both directions), then the natural
// order of the names and the ids' code points as tie-breaks. Stable.
QList<FileItem> sortFileItems(QList<FileItem> items, bool foldersFirst, const FileSort &sort);

// The natural comparison of names the file lists use: locale-aware, case-insensitive, runs
// of digits compared by value ("file2" before "file10"). Negative, zero or positive.
int naturalCompare(const QString &a, const QString &b);
// The name's key under that comparison: keys compared bytewise order names as naturalCompare
// does, for lists that sort the same names again and again.
QByteArray naturalSortKey(const QString &name);

} // namespace czk
