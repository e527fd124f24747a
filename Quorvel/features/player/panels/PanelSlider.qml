import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The small slider of the player's side panels: a thin track filled in the accent colour up to
// a white knob; moves are reported as the control's `moved`.
Slider {
    id: root

    implicitHeight: 20
    padding: 0
    Accessible.role: Accessible.Slider

    background: Item {
        x: root.leftPadding
        width: root.availableWidth
        height: root.height
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width; height: 4; radius: 2
            color: Qt.rgba(1, 1, 1, 0.2)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: root.visualPosition * parent.width; height: 4; radius: 2
            color: Colors.accent
        }
    }
    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        anchors.verticalCenter: parent.verticalCenter
        width: 14; height: 14; radius: 7
        color: Colors.white
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accent
    }
}
