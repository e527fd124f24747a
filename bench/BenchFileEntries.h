#pragma once

// Generated file entries for the file list benchmarks.
#include "CoreZarnKit/files/FileItem.h"

#include <QDateTime>
#include <QList>

namespace bench {

// `count` entries from `offset` on, every 50th a folder, named in no order, mixing Chinese,
// letters and numbers that compare by value.
inline QList<czk::FileItem> fileEntries(int count, int offset = 0)
{
    QList<czk::FileItem> items;
    items.reserve(count);
    for (int i = offset; i < offset + count; ++i) {
        czk::FileItem item;
        item.id = QString::number(9007199254800000LL + i);
        item.parentId = QStringLiteral("9007199254740993");
        item.isFolder = i % 50 == 0;
        const int n = (i * 7919) % count + 1;
        item.name = (i % 3 == 0 ? QStringLiteral("照片 ") : i % 3 == 1 ? QStringLiteral("File ") : QStringLiteral("报告-"))
                    + QString::number(n) + (item.isFolder ? QString() : QStringLiteral(".txt"));
        item.size = i * 1024;
        item.updateTime = QDateTime::fromSecsSinceEpoch(1700000000 + i, Qt::UTC);
        items.append(std::move(item));
    }
    return items;
}

} // namespace bench
