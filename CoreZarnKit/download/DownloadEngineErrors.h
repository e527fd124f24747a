#pragma once

#include <exception>
#include <stdexcept>

namespace czk {

// Calls `use` with the exception behind `error` (a non-standard one as an unknown error).
template<typename Use>
void withException(const std::exception_ptr &error, Use use)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        use(e);
    } catch (...) {
        use(std::runtime_error("unknown error"));
    }
}

} // namespace czk
