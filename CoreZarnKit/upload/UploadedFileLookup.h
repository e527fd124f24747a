#pragma once

#include "platform/async/CancelToken.h"

#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

class APIClient;

// Finds the drive's entry of the file an upload made, in the folder the upload went to (of the
// user's drive, or of a shared folder): what settles an upload whose storage holds the object
// while the answer of its callback, which files the object in the drive, was lost or says the
// callback failed. The storage keeps an object whose callback the drive service refused, so the
// object alone is no file of the user's; only the folder's listing tells. Holds only its API
// client, which must outlive it. Main thread; the listings do their work on the thread pool.
class UploadedFileLookup {
public:
    // A folder's entries are read in pages of this many, newest upload first, up to this many
    // pages: the file just made is among the first unless that many files came after it.
    static constexpr qint64 kPageSize = 200;
    static constexpr qint64 kMaxPages = 5;

    // The file an upload made, as its task knows it.
    struct Upload {
        // The receiving folder's id, in the shared folder `shareId` when there is one.
        QString directoryId;
        std::optional<QString> shareId;
        QString name;
        qint64 size = 0;
        // The file's SHA-1 (any letter case), as the upload's initialisation sent it.
        QString sha1;
    };
    // One entry of a folder as its listing gives it.
    struct Entry {
        QString name;
        bool isFolder = false;
        qint64 size = 0;
        std::optional<QString> sha1;
        std::optional<QString> pickCode;
        bool operator==(const Entry &) const = default;
    };

    // Whether the entry is the upload's file: a file of its size whose SHA-1 is the upload's,
    // named as the upload or by the free name the drive gives a file whose name the folder
    // holds already ("名 (1).ext": the name split at its last dot, as the drive splits it, a
    // name without a dot or with only a leading one having no extension; the number from 1);
    // of its very name where the entry carries no SHA-1. Another file of the same content (a
    // twin uploaded beside it under its own name) is not the upload's.
    static bool isUploadedFile(const Entry &entry, const Upload &upload);

    explicit UploadedFileLookup(APIClient &client) : m_client(client) {}

    // The entry of the upload's file among the folder's entries; nothing when none of them is
    // it (or the folder is gone). Fails with the listing's error (APIError), and with
    // platform::CancellationError once the token is cancelled between pages.
    QCoro::Task<std::optional<Entry>> find(Upload upload, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
