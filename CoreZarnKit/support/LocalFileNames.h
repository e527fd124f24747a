#pragma once

#include <QString>

#include <optional>

namespace czk::LocalFileNames {

// Whether a name is empty or only full stops ("", ".", ".."): no usable file name.
bool isEmptyOrDots(const QString &name);
// A fallback (an id) as a path component: "/" becomes "_", and one that is still no usable
// name gets a leading "_".
QString safeFallback(const QString &fallback);
// A name from the service as one local file or folder name, the one rule for every download:
// "/" and ":" become "_" (":" is refused by shared and removable disks and read as a separator
// by many programs), blanks and line ends at both ends go; an absent or unusable name gives
// safeFallback(fallback).
QString safeLocalName(const std::optional<QString> &name, const QString &fallback);

} // namespace czk::LocalFileNames
