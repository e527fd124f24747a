#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QUuid>

namespace czk {

// How a cloud file opens: the one classification by extension that the file lists, details,
// pickers and viewers share. Cases in their fixed order.
enum class PreviewKind { image, video, audio, pdf, text, book, unsupported };

namespace PreviewKinds {

// Folders are unsupported. A file is classified by its lower-cased extension; an extension no
// list names (an empty one included) makes a file with a positive play length a video (the
// service knows it as playable media), anything else unsupported. Pure; any thread.
PreviewKind forItem(const FileItem &item);

} // namespace PreviewKinds

// The preview shown in a sheet of the file list: the file to show first and the files the
// preview can step through, in display order.
struct PreviewRequest {
    QUuid id = QUuid::createUuid();
    FileItem item;
    QList<FileItem> siblings;

    // Where the preview starts: the first sibling with the item's id; nothing (nothing is
    // shown) when the item is not among them.
    std::optional<qsizetype> startIndex() const;

    bool operator==(const PreviewRequest &) const = default;
};

} // namespace czk
