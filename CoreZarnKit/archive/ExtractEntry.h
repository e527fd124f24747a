#pragma once

#include <QString>

namespace czk {

// One entry of an archive's folder listing.
struct ExtractEntry {
    // The entry's name within its folder.
    QString fileName;
    qint64 size = 0;
    // The entry's extension as the service reports it; empty when absent.
    QString ico;
    bool isFolder = false;

    bool operator==(const ExtractEntry &) const = default;

    // "d/" + name for a folder, "f/" + name for a file: a folder and a file of one name differ.
    QString id() const { return (isFolder ? QStringLiteral("d/") : QStringLiteral("f/")) + fileName; }
};

} // namespace czk
