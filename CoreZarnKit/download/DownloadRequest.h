#pragma once

#include <QString>

#include <optional>

namespace czk {

// One file to download as a caller hands it to the download engine.
struct DownloadRequest {
    // The file's pick code; it becomes the task id.
    QString pickCode;
    // The local file's name (made one path component when it is joined to the folder).
    QString fileName;
    // Bytes as listed; 0 or less when unknown.
    qint64 fileSize = 0;
    // The local folder the file goes into.
    QString destinationDirectory;
    // The file's path inside a downloaded folder.
    std::optional<QString> relativePath;
    std::optional<QString> expectedSHA1;
    // The final name comes with the download address when the task starts.
    bool resolveNameOnStart = false;

    bool operator==(const DownloadRequest &) const = default;
};

} // namespace czk
