#pragma once

#include <QString>

#include <optional>

namespace czk {

// One file a caller hands the download engine.
struct DownloadRequest {
    // The file's pick code in the drive; becomes the task id.
    QString pickCode;
    // The local file's name.
    QString fileName;
    qint64 fileSize = 0;
    // The folder the file goes into (a local path).
    QString destinationDirectory;
    // The file's path inside a downloaded folder.
    std::optional<QString> relativePath;
    std::optional<QString> expectedSHA1;
    // The final name is taken from the download address when the task starts.
    bool resolveNameOnStart = false;

    bool operator==(const DownloadRequest &) const = default;
};

} // namespace czk
