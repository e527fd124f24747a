#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QString>

namespace quorvel {

// Cloud files copied or cut in a file list, waiting to be pasted. A paste first compares
// pasteboardChangeCount with the desktop clipboard's current count: a higher count means that
// something newer was put on the clipboard, which is offered first.
struct FilesClipboardContent {
    QList<czk::FileItem> items;
    // The folder they were taken from; pasting into it is refused.
    QString sourceDirectoryId;
    // A cut moves the files on paste (and empties the clipboard), a copy copies them.
    bool isCut = false;
    qint64 pasteboardChangeCount = 0;

    bool operator==(const FilesClipboardContent &) const = default;
};

} // namespace quorvel
