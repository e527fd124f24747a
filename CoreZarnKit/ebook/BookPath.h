#pragma once

#include <QString>

namespace czk::BookPath {

// The names the parsers take titles and kinds from: a book's file name or an entry of its
// archive, always with "/" between folders.

// The part after the last "/" (the whole path without one).
QString lastComponent(const QString &path);
// The last component without its last "." and what follows.
QString withoutExtension(const QString &path);
// What follows the last "." of the last component; empty without one.
QString extension(const QString &path);

} // namespace czk::BookPath
