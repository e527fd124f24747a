import QtQuick
import Quorvel

// A switch of a settings row, in the small control size: it shows `on` as the model publishes it
// and asks for the flipped value.
SwitchToggle {
    tint: Colors.accent
}
