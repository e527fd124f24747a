#pragma once

#include <QtGlobal>

#include <sys/types.h>

namespace czk {

// What names a source file as it stands: its device and inode, its size, and its modification
// and change times (in nanoseconds), which a rewrite in place moves.
struct UploadSourceIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const UploadSourceIdentity &) const = default;
};

} // namespace czk
