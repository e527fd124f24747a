#pragma once

#include <QtGlobal>

namespace czk {

// A stretch of a text in UTF-16 code units.
struct TextRange {
    qint64 location = 0;
    qint64 length = 0;

    qint64 end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};

} // namespace czk
