#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

// The hand-off folder through which the file manager's "upload to Quorvel" action gives files
// to the program: Upvane copies each file into a new folder (named by a UUID) inside
// ".quorvel-quickupload" in the user's Downloads folder and opens quorvel://quickupload. The
// program picks up every regular file below it and deletes each copy once its upload is done.
namespace QuickUploadHandOff {

inline const QString kFolderName = QStringLiteral(".quorvel-quickupload");

// The hand-off folder inside the Downloads folder; nothing without a Downloads folder. Whether
// it exists does not matter.
std::optional<QString> folder(const std::optional<QString> &downloadsDirectory);
// The regular files below the folder (hidden names and what they hold skipped), in the order
// the walk meets them; empty when there is no folder or it cannot be read.
QList<QUrl> files(const std::optional<QString> &downloadsDirectory);

// Deletes the file when it is a copy lying below the hand-off folder, also after symbolic
// links are resolved, then removes its folder when that is left empty and is not the hand-off
// folder itself. Anything else is left alone; failures are ignored. Runs on the caller's
// thread.
void removeCopy(const QString &downloadsDirectory, const QString &path);
// The same on the global thread pool; returns at once.
void removeCopyLater(const std::optional<QString> &downloadsDirectory, const QString &path);

} // namespace QuickUploadHandOff
} // namespace quorvel
