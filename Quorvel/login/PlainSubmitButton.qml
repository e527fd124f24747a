import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A plain full-width submit button for the binding and registration forms until the login form
// controls' `LoginSubmitButton` is joined in: a 42-high capsule in accent blue (the disabled
// blue while disabled or busy, a busy indicator in place of the title while busy).
AbstractButton {
    id: root

    required property string title
    property bool busy: false

    implicitHeight: 42
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: height / 2
        color: !root.enabled || root.busy ? Colors.accentMuted : root.hovered ? Colors.accentHover : Colors.accent
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentHover
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !root.busy
            text: qsTr(root.title)
            color: Colors.white
            font.weight: Font.Medium
            FontScaled.size: 15
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            width: 20
            height: 20
        }
    }
}
