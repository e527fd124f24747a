#pragma once

#include "Quorvel/features/login/LoginFlow.h"

namespace quorvel {

class AppEnvironment;

// The sign-in's services over the program's environment: its screen services, sign-in calls and
// saved login, and its session with the automatic sign-in.
LoginServices loginServices(AppEnvironment &env);

} // namespace quorvel
