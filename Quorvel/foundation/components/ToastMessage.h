#pragma once

#include "Quorvel/foundation/ui/UiText.h"

#include <QString>

namespace quorvel {

// The transient status text of a pane (and of other screens' models): shown at once, hidden
// again 2 s later, 3 s for errors, unless a newer one replaced it.
struct ToastMessage {
    static constexpr double kDuration = 2;
    static constexpr double kErrorDuration = 3;

    // Looked up each time it is read, so a toast shown across a change of language reads the
    // new one.
    UiText message;
    bool isError = false;

    // The text in the interface language of this moment.
    QString text() const { return message.text(); }
};

} // namespace quorvel
