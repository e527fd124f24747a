#pragma once

#include <QString>

#include <optional>

namespace czk::LocalFileNames {

// Whether a name is empty or only full stops ("", ".", ".."): no usable file name.
bool isEmptyOrDots(const QString &name);
// A fallback (an id) as a path component: "/" becomes "_", and one that is still no usable
// name gets a leading "_".
QString safeFallback(const QString &fallback);
// A name from the service as one local path component: "/" and ":" become "_", blanks at both
// ends go; an absent or unusable name gives safeFallback(fallback).
QString safeLocalName(const std::optional<QString> &name, const QString &fallback);
// Like safeLocalName, but only "/" is replaced and nothing trimmed (relative folder paths).
QString localPathComponent(const QString &name, const QString &fallback);

} // namespace czk::LocalFileNames
