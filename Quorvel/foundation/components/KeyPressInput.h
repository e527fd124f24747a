#pragma once

#include <QString>
#include <Qt>

namespace quorvel {

// One key press as the views report it: a named key, or the characters a key typed. Of the
// modifiers only Shift with the left or right arrow is told apart; Command, Option and Control
// are ignored for the named keys.
struct KeyPressInput {
    enum class Kind { character, space, escape, left, right, up, down, home, end, shiftLeft, shiftRight };

    Kind kind = Kind::character;
    // For `character`: the text the key typed under the layout and modifiers (can be empty).
    QString text;

    bool operator==(const KeyPressInput &) const = default;

    static KeyPressInput from(int key, Qt::KeyboardModifiers modifiers, const QString &text);
};

// What a view model implements to take the key presses of its view (KeyPressAny).
class KeyPressHandler {
public:
    virtual ~KeyPressHandler() = default;
    // True when the press was used; a declined press goes on to the window's shortcuts and
    // the views around.
    virtual bool handleKeyPress(const KeyPressInput &input) = 0;
};

} // namespace quorvel
