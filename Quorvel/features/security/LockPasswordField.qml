import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A masked field of the lock's sheets, with a rounded border that turns blue with the focus;
// screen readers learn its placeholder as its name, never its text.
TextField {
    id: root

    echoMode: TextInput.Password
    color: Colors.textPrimary
    placeholderTextColor: Colors.textTertiaryReadable
    FontScaled.size: 13
    Accessible.ignored: true

    SecureFieldAccessible {
        field: root
        name: root.placeholderText
    }
    background: Rectangle {
        implicitHeight: 30
        radius: 6
        color: Colors.windowBackground
        border.width: 1
        border.color: root.activeFocus ? Colors.accent : Colors.border
    }
}
