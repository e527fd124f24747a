#pragma once

#include <QString>

namespace czk {

// One subfolder of a folder tree that is being downloaded.
struct DownFolder {
    QString fid;
    QString name;
    // The folder that contains it.
    QString parentId;

    bool operator==(const DownFolder &) const = default;
};

} // namespace czk
