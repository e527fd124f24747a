/*
 * Sorts a Qt key code into a kind with one switch, keeping the typed text only for keys that have
 * no case of their own.
 */
#include "Quorvel/foundation/components/KeyPressInput.h"

namespace quorvel {

KeyPressInput KeyPressInput::from(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Space:
        return {Kind::space, {}};
    case Qt::Key_Escape:
        return {Kind::escape, {}};
    case Qt::Key_Left:
        return {shift ? Kind::shiftLeft : Kind::left, {}};
    case Qt::Key_Right:
        // Shift+Right gives shiftRight, while Shift+Up below still gives up.
        return {shift ? Kind::shiftRight : Kind::right, {}};
    case Qt::Key_Up:
        return {Kind::up, {}};
    case Qt::Key_Down:
        return {Kind::down, {}};
    case Qt::Key_Home:
        return {Kind::home, {}};
    case Qt::Key_End:
        return {Kind::end, {}};
    default:
        // Keys such as Tab or F1 land here too, so the text need not be printable.
        return {Kind::character, text};
    }
}

} // namespace quorvel
