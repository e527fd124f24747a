#pragma once

#include <QString>

#include <exception>

namespace quorvel {

// The text of a failure for the user, in the interface language: the service's message for a
// service error, the kit's own sentence for a failure that has one (a preview asset, a book, a
// reading position); for any other failure the caller's sentence `otherwise`, else the generic
// "操作失败". An exception's own text (what()) is written for programmers, in English or not at
// all: it goes to the log, never to the user. No failure gives nothing.
QString errorText(const std::exception_ptr &error, const QString &otherwise = {});
QString errorText(const std::exception &error, const QString &otherwise = {});
// The text of a failure for the log: the service error's full description (its code and
// request), else the exception's own text; `otherwise` for a failure that is no std::exception.
QString errorDescription(const std::exception_ptr &error, const QString &otherwise);

} // namespace quorvel
