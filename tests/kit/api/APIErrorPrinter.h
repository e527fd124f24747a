#pragma once

// How a failed assertion shows an APIError: its developer's description. One definition for
// every test file of the binary (an inline function must read the same wherever it is defined).
#include "CoreZarnKit/api/APIError.h"

#include <ostream>

namespace czk {
inline void PrintTo(const APIError &error, std::ostream *out)
{
    *out << error.what();
}
} // namespace czk
