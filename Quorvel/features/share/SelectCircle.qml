import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SelectCircle`: the round selection button of received files and of the select-all control:
// a ring, filled in the accent colour with a white tick when `checked`.
PlainCheckRow {
    id: root

    property bool checked_: false

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    checked: root.checked_
    Accessible.checked: root.checked_

    background: Item {}
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 9
            color: root.checked_ ? Colors.accent : "transparent"
            border.width: root.visualFocus ? 2.5 : 1.5
            border.color: root.visualFocus ? Colors.accentMuted : (root.checked_ ? Colors.accent : Colors.borderStrong)

            SystemSymbol {
                anchors.centerIn: parent
                visible: root.checked_
                name: "checkmark"
                size: 10
                color: Colors.white
            }
        }
    }
}
