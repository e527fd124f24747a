#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvel {

// The records a pane's listings are read into.

// A folder listing answered with the root: the folder is gone.
class DirectoryGoneError : public std::runtime_error {
public:
    explicit DirectoryGoneError(QString id)
        : std::runtime_error("directory gone: " + id.toStdString()), directoryId(std::move(id))
    {
    }
    QString directoryId;
};

// The label whose files a pane lists.
struct LabelFilter {
    QString id;
    QString name;
    bool operator==(const LabelFilter &) const = default;
};

// One page of an upload or receive history list.
struct HistoryPage {
    QList<czk::FileItem> items;
    qint64 totalCount = 0;
};

// One chunk of a listing read in scroll mode, by a revalidation or a background refresh.
struct ListingChunk {
    QList<czk::FileItem> items;
    qint64 totalCount = 0;
    std::optional<QList<czk::PathNode>> path;
    qint64 serverUtime = 0;
};

} // namespace quorvel
