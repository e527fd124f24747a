#pragma once

#include <QString>

namespace quorvel {

// The transient status text of a pane (and of other screens' models): shown at once, hidden
// again 2 s later, 3 s for errors, unless a newer one replaced it.
struct ToastMessage {
    static constexpr double kDuration = 2;
    static constexpr double kErrorDuration = 3;

    // Already localized.
    QString text;
    bool isError = false;

    bool operator==(const ToastMessage &) const = default;
};

} // namespace quorvel
