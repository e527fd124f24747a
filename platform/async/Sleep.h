#pragma once

#include "platform/async/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace platform {

// Suspends the calling coroutine for the given time on the calling thread's event loop.
// Throws CancellationError at once when the token is already cancelled, and as soon as it is
// cancelled during the sleep (the timer is stopped). A negative duration counts as zero.
QCoro::Task<void> sleepFor(std::chrono::nanoseconds duration, CancelToken token = {});

} // namespace platform
