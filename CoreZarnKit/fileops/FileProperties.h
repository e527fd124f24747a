#pragma once

#include "CoreZarnKit/fileops/FilePathNode.h"
#include "CoreZarnKit/files/FileLabel.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// The properties of one file or folder, as the details and the properties sheet show them.
struct FileProperties {
    QString name;
    bool isFolder = false;
    // The size as the service's own display text.
    QString sizeText;
    qint64 fileCount = 0;
    qint64 folderCount = 0;
    qint64 playLong = 0;
    bool showPlayLong = false;
    QString sha1;
    QString pickCode;
    qint64 score = 0;
    bool isStarred = false;
    QString desc;
    std::optional<QDateTime> createTime;
    std::optional<QDateTime> uploadTime;
    std::optional<QDateTime> modifyTime;
    std::optional<QDateTime> openTime;
    std::optional<QDateTime> receiveTime;
    QList<FileLabel> labels;
    // The names of pathNodes joined by " / ".
    QString pathText;
    QList<FilePathNode> pathNodes;
};

} // namespace czk
