import QtQuick
import Quorvel

// `VolumeSlider`: the control bar's horizontal volume slider. A press counts as a drag; every
// move sets the value under the pointer (0...1) through `moved`.
Item {
    id: root

    required property real value
    signal moved(real value)

    readonly property real played: Math.max(0, Math.min(1, root.value)) * root.width
    // The rest of the value interface screen readers read.
    readonly property real minimumValue: 0
    readonly property real maximumValue: 1
    readonly property real stepSize: 0.1

    implicitWidth: 80
    implicitHeight: 16
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: qsTr("音量")
    Keys.onLeftPressed: root.moved(Math.max(0, root.value - 0.1))
    Keys.onRightPressed: root.moved(Math.min(1, root.value + 0.1))

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width; height: 4; radius: 2
        color: Qt.rgba(1, 1, 1, 0.25)
        border.width: root.activeFocus ? 1 : 0
        border.color: Colors.white
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.played; height: 4; radius: 2
        color: Colors.accent
    }
    Rectangle {
        objectName: "volumeKnob"
        anchors.verticalCenter: parent.verticalCenter
        x: root.played - 6
        width: 12; height: 12; radius: 6
        color: Colors.white
    }
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => root.moved(PlayerViewRules.volumeAt(mouse.x, root.width))
        onPositionChanged: (mouse) => { if (pressed) root.moved(PlayerViewRules.volumeAt(mouse.x, root.width)) }
    }
}
