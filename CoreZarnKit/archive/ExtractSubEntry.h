#pragma once

#include <QString>

namespace czk {

// One file found inside an archive folder.
struct ExtractSubEntry {
    QString fileName;
    qint64 size = 0;
    QString path;

    bool operator==(const ExtractSubEntry &) const = default;
};

} // namespace czk
