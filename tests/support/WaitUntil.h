#pragma once

#include <chrono>
#include <functional>

namespace quorvel::test {

// Spins the event loop until the condition holds or the limit passes; whether it held.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace quorvel::test
