/*
 * Maps the core's last recorded failure to the engine's own kind; an HTTP status failure alone
 * keeps its number, and whenNone is used when the core recorded nothing.
 */
#include "CoreZarnKit/playback/FFCoreFailure.h"

namespace czk {

EngineFailure coreFailure(FFSession *core, EngineFailure::Kind whenNone)
{
    using Kind = EngineFailure::Kind;
    int status = 0;
    switch (ffcore_last_failure(core, &status)) {
    case FF_FAILURE_UNREADABLE: return {Kind::unreadableMedia, 0};
    case FF_FAILURE_HTTP_STATUS: return {Kind::httpStatus, status};
    case FF_FAILURE_DISC_IMAGE: return {Kind::discImage, 0};
    case FF_FAILURE_OTHER: return {Kind::other, 0};
    case FF_FAILURE_NONE: break;
    }
    return {whenNone, 0};
}

} // namespace czk
