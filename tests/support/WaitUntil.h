#pragma once

#include <chrono>
#include <functional>

namespace quorvel::test {

// Spins the event loop until the condition holds or the limit passes; whether it held. The
// default limit is generous: a loaded two-core machine can take seconds to answer what a quiet
// one answers at once, and a condition that holds returns at once either way.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace quorvel::test
