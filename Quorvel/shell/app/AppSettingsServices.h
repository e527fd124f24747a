#pragma once

#include "Quorvel/features/settings/SettingsServices.h"

namespace quorvel {

class AppEnvironment;

// The settings screen's services over the program's environment: its screen services, engines
// and download folder, the floating upload ball and the shutdown scheduler, the saved login and
// the language cookie, and what the About page shows.
SettingsServices settingsServices(AppEnvironment &env);

} // namespace quorvel
