#pragma once

#include <QString>

#include <exception>

namespace quorvel {

// The text of a failure for the user: the service's message for a service error, else the
// exception's own text; `otherwise` for a failure that is no std::exception (nothing for no
// failure).
QString errorText(const std::exception_ptr &error, const QString &otherwise = {});
QString errorText(const std::exception &error);
// The text of a failure for the log: the service error's full description (its code and
// request), else the exception's own text; `otherwise` for a failure that is no std::exception.
QString errorDescription(const std::exception_ptr &error, const QString &otherwise);

} // namespace quorvel
