#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

namespace czk {
class SessionStore;
class UploadEngine;
} // namespace czk

namespace quorvel {

// What the shared folders' screens use: the screens' services, the upload queue a shared
// folder's uploads join, and the session store (whose remembered user owns the recent target
// folders while signed out). The shell fills it from its environment.
struct FamilyShareServices {
    ScreenServices screen;
    czk::UploadEngine &uploads;
    czk::SessionStore &sessionStore;
};

} // namespace quorvel
