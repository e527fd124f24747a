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

    // Checkable so that screen readers are told a check box (Qt 6.4 tells a switch that cannot
    // be checked as a push button); a toggle by click, Space or drag is undone at once, so the
    // switch keeps showing the owner's value.
    checkable: true
    checked: root.on
    padding: 0
    spacing: 0
    implicitWidth: 36
    implicitHeight: 20

    Accessible.name: root.name
    Accessible.checkable: true
    Accessible.checked: root.on

    onToggled: root.checked = Qt.binding(() => root.on)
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
