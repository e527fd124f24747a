#pragma once

#include <QString>

#include <optional>

namespace czk {

// One cloud file of a folder tree that is being downloaded.
struct DownFile {
    // The folder that contains it.
    QString parentId;
    // The handle the download address service takes.
    QString pickCode;
    // Bytes; 0 when the listing gives none.
    qint64 size = 0;
    // The content's SHA-1 as the listing gives it; absent when it gives none.
    std::optional<QString> sha1;

    bool operator==(const DownFile &) const = default;
};

} // namespace czk
