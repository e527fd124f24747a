#pragma once

#include "Quorvel/foundation/ui/CallHelpers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel::cloudcalls {

// What an awaited call threw, if anything; a typed call's answer lands in `result`.
template<typename T>
QCoro::Task<CallOutcome> failureOf(QCoro::Task<T> call, std::optional<T> &result)
{
    try {
        result = co_await std::move(call);
    } catch (...) {
        co_return CallOutcome{std::current_exception()};
    }
    co_return CallOutcome{};
}

inline QCoro::Task<CallOutcome> failureOf(QCoro::Task<void> call)
{
    return attemptCall(std::move(call));
}

// The code of a refusal by the service; none for other failures and for an expired login,
// which are reported as errors.
std::optional<qint64> refusalCode(const std::exception_ptr &error);
// The service's text of a refusal; empty for other failures.
QString refusalText(const std::exception_ptr &error);

} // namespace quorvel::cloudcalls
