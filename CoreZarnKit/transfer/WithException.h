#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

namespace czk {

// Calls `body` with the exception behind `error` (a non-standard one as an unknown error) and
// answers what it answers.
template<typename Body>
auto withException(const std::exception_ptr &error, Body &&body)
    -> decltype(body(std::declval<const std::exception &>()))
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return body(e);
    } catch (...) {
        return body(std::runtime_error("unknown error"));
    }
}

} // namespace czk
