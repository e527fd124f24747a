#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

namespace platform {
class KeychainQueue;
} // namespace platform

namespace quorvel {

// What the share dialog uses: the screens' services and the keychain, where the last custom
// access code is kept. The shell fills it from its environment.
struct ShareDialogServices {
    ScreenServices screen;
    platform::KeychainQueue &keychain;
};

} // namespace quorvel
