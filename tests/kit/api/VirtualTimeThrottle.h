#pragma once

#include "CoreZarnKit/api/RequestThrottle.h"
#include "platform/async/Clock.h"

#include <memory>

namespace quorvel::test {

// A request throttle of the application's shape (per-key base `base`, 1 s global, at most 30 s,
// hold 60 s) whose time and sleeps are the manual clock's and whose jitter is 0, so that the
// waits of a test are virtual and of exact length.
inline std::shared_ptr<czk::RequestThrottle> virtualTimeThrottle(std::shared_ptr<platform::ManualClock> clock,
                                                                 double base = 2.0)
{
    return std::make_shared<czk::RequestThrottle>(
        base, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
        [clock](double s, platform::CancelToken t) { return clock->sleep(s, std::move(t)); }, [] { return 0.0; });
}

} // namespace quorvel::test
