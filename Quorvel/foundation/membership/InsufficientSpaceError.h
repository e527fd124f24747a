#pragma once

#include <exception>

namespace quorvel {

// Whether a failure says the drive's space ran out: a service error (APIError::server) whose
// message contains "空间" or "容量". Every other error, other APIError cases included, is not.
bool isInsufficientSpaceError(const std::exception &error);

} // namespace quorvel
