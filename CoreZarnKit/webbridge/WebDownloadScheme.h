#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// The "quorvel://download" links through which the service's web site asks the client to
// download files and folders of the signed-in account:
//
//   quorvel://download?uid=20481&files=aaa1,bbb2&folders=3001:ccc3,3002&names=a.mp4,b.zip,Photos
//
// `uid`, `files` and `folders` are read as written (never percent-decoded); `names` holds one
// percent-encoded name per piece of `files`, then per piece of `folders`. Pure; any thread.
struct WebDownloadScheme {
    // The most entries (files and folders together) one link yields; files go first.
    static constexpr qsizetype maxItems = 50;
    static inline const QString kPrefix = QStringLiteral("quorvel://download");

    struct FileEntry {
        // ASCII letters and digits, never empty.
        QString pickCode;
        std::optional<QString> name;
        bool operator==(const FileEntry &) const = default;
    };
    struct FolderEntry {
        // ASCII digits as the link wrote them (leading zeros kept).
        QString cid;
        std::optional<QString> pickCode;
        std::optional<QString> name;
        bool operator==(const FolderEntry &) const = default;
    };
    // One link's worth: the account it is for (above 0) and at least one entry.
    struct Request {
        qint64 uid = 0;
        QList<FileEntry> files;
        QList<FolderEntry> folders;
        qsizetype itemCount() const { return files.size() + folders.size(); }
        bool operator==(const Request &) const = default;
    };

    // The request of a link; nothing for any other text or a malformed link.
    static std::optional<Request> parse(const std::optional<QString> &text);
};

} // namespace czk
