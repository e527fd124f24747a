import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A small text button ("重置", "HDR特调"). Its 11-point text keeps 4.5:1 against the panel
// over a light picture too: the accent lightened, and a light grey while it has nothing to do.
AbstractButton {
    id: small
    required property string title
    property color tint: Qt.tint(Colors.accent, Qt.rgba(1, 1, 1, 0.55))
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: small.title
    background: Rectangle { color: "transparent"; border.width: small.visualFocus ? 1 : 0; border.color: Colors.white }
    contentItem: Text {
        text: small.title
        color: small.enabled ? small.tint : Qt.rgba(1, 1, 1, 0.5)
        FontScaled.size: 11
    }
}
