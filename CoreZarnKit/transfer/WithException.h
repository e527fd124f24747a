#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

namespace czk {

// Calls `use` with the exception behind `error` (a non-standard one as an unknown error) and
// answers what it answers.
template<typename Use>
auto withException(const std::exception_ptr &error, Use &&use) -> decltype(use(std::declval<const std::exception &>()))
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return use(e);
    } catch (...) {
        return use(std::runtime_error("unknown error"));
    }
}

} // namespace czk
