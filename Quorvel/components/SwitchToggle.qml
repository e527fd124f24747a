import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A switch-style toggle that shows `on` as its owner gives it: a click (or Space) only emits
// `flipped` with the value asked for, and the switch moves once the owner's model publishes
// that value. `name` is what screen readers call it (its visible label stays the owner's).
Switch {
    id: root

    property bool on: false
    property color tint: Colors.switchTint
    property string name

    signal flipped(bool on)

    checkable: false
    checked: root.on
    padding: 0
    spacing: 0
    implicitWidth: 36
    implicitHeight: 20

    Accessible.name: root.name
    // Not checkable by a click (the owner decides), but a toggle to screen readers.
    Accessible.checkable: true
    Accessible.checked: root.on

    onClicked: root.flipped(!root.on)

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        radius: height / 2
        color: root.on ? root.tint : Colors.borderStrong
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            x: root.on ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            color: Colors.white
            border.width: 0.5
            border.color: Colors.outline
        }
    }
    contentItem: Item {}
    background: Item {}
}
