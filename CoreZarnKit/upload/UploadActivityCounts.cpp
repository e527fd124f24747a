/*
 * Keeps one counter per active status, so a task moving from waiting to running takes
 * adjust(waiting, -1) and adjust(running, 1), leaving total() unchanged.
 */
#include "CoreZarnKit/upload/UploadActivityCounts.h"

namespace czk {

using Status = UploadTaskState::Status;

void UploadActivityCounts::adjust(Status status, qint64 delta)
{
    switch (status) {
    case Status::preparing: preparing += delta; break;
    case Status::waiting: waiting += delta; break;
    case Status::hashing: hashing += delta; break;
    case Status::running: running += delta; break;
    case Status::paused:
    case Status::failed:
    case Status::completed: break;
    }
}

} // namespace czk
