#include "CoreZarnKit/upload/UploadTaskState.h"

namespace czk {

QString UploadTaskState::toRaw(Status status)
{
    switch (status) {
    case Status::preparing: return QStringLiteral("preparing");
    case Status::waiting: return QStringLiteral("waiting");
    case Status::hashing: return QStringLiteral("hashing");
    case Status::running: return QStringLiteral("running");
    case Status::paused: return QStringLiteral("paused");
    case Status::failed: return QStringLiteral("failed");
    case Status::completed: return QStringLiteral("completed");
    }
    return {};
}

} // namespace czk
