#pragma once

#include "platform/log/Logger.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// The text of a failure for the log: what a registered describer says of it (the kit
// describes its service errors), else the exception's what(); a fixed text for a failure
// that is no std::exception, nothing for no failure.
QString describeFailure(const std::exception_ptr &error);
// Lets a subsystem describe its own exceptions for the log (answering nothing for others).
void registerFailureDescriber(std::function<std::optional<QString>(const std::exception &)> describer);

// Writes the failure as "<where>: <description>": at debug level for a cancellation
// (platform::isCancellation), at notice level otherwise. Not a warning: the code that caught
// it has dealt with it (a fallback, the state it had), and a warning means something went
// wrong that nothing handles.
void logFailure(const Logger &log, std::string_view where, const std::exception_ptr &error);
// The same for the exception being handled; call it inside a catch block. Without a logger
// the line goes to the category "caught" of the program's subsystem.
void logCaught(const Logger &log, std::string_view where);
void logCaught(std::string_view where);

} // namespace platform
