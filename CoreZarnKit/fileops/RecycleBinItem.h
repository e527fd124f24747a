#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// One entry of the recycle bin. Identified by `id`, the value restore and delete send back.
struct RecycleBinItem {
    QString id;
    QString fileName;
    bool isFolder = false;
    qint64 size = 0;
    std::optional<QDateTime> deletedTime;
    // The folder it was deleted from ("0", the root, when the service names none).
    QString parentName;
    QString parentId = QStringLiteral("0");
    bool operator==(const RecycleBinItem &) const = default;
};

// One page of the recycle bin's list.
struct RecycleBinPage {
    QList<RecycleBinItem> items;
    // The entries of the whole bin, as the service reports them.
    qint64 totalCount = 0;
    qint64 offset = 0;
    // The account protects its recycle bin with a password.
    bool hasPassword = false;
    bool operator==(const RecycleBinPage &) const = default;
};

} // namespace czk
