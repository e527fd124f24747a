#pragma once

#include <utility>

namespace quorvel {

// Stores value in field when the two differ (by ==, as a setter has always compared them) and
// tells whether it did, so a setter reads `if (setIfChanged(m_x, x)) emit xChanged();`.
// A value that wants a fuzzy comparison keeps its guard by hand.
template <class T, class U>
bool setIfChanged(T &field, U &&value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

} // namespace quorvel
