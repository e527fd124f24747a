import QtQuick
import Quorvel

// `SwitchVisual`: the drawn switch of the notice toggle: the accent track with the knob at the
// right when `on`, the grey one with the knob at the left otherwise; changes slide in 0.15 s.
Rectangle {
    id: root

    property bool on: false

    implicitWidth: 38
    implicitHeight: 22
    radius: height / 2
    color: root.on ? Colors.accent : Colors.borderStrong
    Accessible.ignored: true
    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }

    Rectangle {
        objectName: "switchKnob"
        x: root.on ? root.width - width - 2 : 2
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: Colors.white
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 0.5; anchors.bottomMargin: -0.5; radius: 9; color: Qt.rgba(0, 0, 0, 0.15) }
    }
}
