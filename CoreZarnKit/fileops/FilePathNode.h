#pragma once

#include <QString>

namespace czk {

// One step of the location in the properties of a file; "0" is the drive's root.
struct FilePathNode {
    QString id;
    QString name;
};

} // namespace czk
