#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The "quorvel://download" requests of the service's web pages. Here the request record; the
// parsing of the link comes with the link hand-off work.
struct WebDownloadScheme {
    struct FileEntry {
        QString pickCode;
        std::optional<QString> name;
        bool operator==(const FileEntry &) const = default;
    };
    struct FolderEntry {
        QString cid;
        QString pickCode;
        std::optional<QString> name;
        bool operator==(const FolderEntry &) const = default;
    };
    // One web download request: the user it is for and the files and folders to download
    // (names as the page gives them).
    struct Request {
        qint64 uid = 0;
        QList<FileEntry> files;
        QList<FolderEntry> folders;
        bool operator==(const Request &) const = default;
    };
};

} // namespace quorvel
