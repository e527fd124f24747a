#pragma once

#include "CoreZarnKit/upload/UploadTaskState.h"

namespace czk {

// The numbers of all tasks, grouped or not, in the four active statuses.
struct UploadActivityCounts {
    qint64 preparing = 0;
    qint64 waiting = 0;
    qint64 hashing = 0;
    qint64 running = 0;

    bool operator==(const UploadActivityCounts &) const = default;

    // Adds a delta to the counter of an active status; the others are not counted.
    void adjust(UploadTaskState::Status status, qint64 delta);
    qint64 total() const { return preparing + waiting + hashing + running; }
};

} // namespace czk
