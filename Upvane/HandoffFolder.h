#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace upvane {

// The folder through which files reach the application: ".quorvel-quickupload" in the user's
// Downloads folder, one new batch folder (named by a UUID) per hand-off. The application looks
// at the same place, uploads what it finds and removes the copies.
class HandoffFolder {
public:
    static constexpr const char *kFolderName = ".quorvel-quickupload";
    // The root path, or nothing when the user has no Downloads folder.
    static std::optional<QString> root();

    // Of the given paths, in order, those naming a regular file (not a link, not a folder).
    static QStringList regularFiles(const QStringList &paths);
    // Copies the files into a new batch folder; answers the copies' paths in order. A file that
    // cannot be copied is left out; without a Downloads folder nothing is copied.
    static QStringList copyForQuickUpload(const QStringList &files);
    // The first free name for `fileName` in the folder: the name itself, else "<stem>-<n>.<ext>"
    // (or "<stem>-<n>" without an extension; a leading dot starts no extension), n from 1.
    static QString freeDestination(const QString &folder, const QString &fileName);
};

} // namespace upvane
