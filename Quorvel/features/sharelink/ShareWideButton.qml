import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A wide button of the agreement screen: at least 38 high, the title (already translated) in
// 13 medium, on the button fill or, `primary`, white on the accent.
AbstractButton {
    id: root

    required property string title
    property bool primary: false

    implicitHeight: Math.max(38, implicitContentHeight + 16)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: root.enabled ? 1 : 0.6
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: 8
        color: root.primary ? (root.hovered ? Colors.accentFillHover : Colors.accentFill) : Colors.hoverFill
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.primary ? Colors.white : Colors.textPrimary
        font.weight: Font.Medium
        FontScaled.size: 13
    }
}
