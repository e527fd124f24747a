#pragma once

#include "Quorvel/foundation/ui/UiText.h"

#include <QString>

#include <optional>
#include <utility>

namespace quorvel {

// A text a player shows (a failure), kept with its words as shown so that a change of the
// language words it anew and a caller can tell whether what shows changed.
class PlayerShownText {
public:
    // Shows `text` (none: nothing); true when the words shown changed.
    bool set(std::optional<UiText> text)
    {
        std::optional<QString> shown;
        if (text)
            shown = text->text();
        m_text = std::move(text);
        if (shown == m_shown)
            return false;
        m_shown = std::move(shown);
        return true;
    }
    // Words the text again, in the language of the moment; true when the words changed.
    bool reword() { return set(m_text); }
    const std::optional<QString> &shown() const { return m_shown; }

private:
    std::optional<UiText> m_text;
    std::optional<QString> m_shown;
};

} // namespace quorvel
