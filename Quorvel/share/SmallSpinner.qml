import QtQuick
import Quorvel

// The small progress mark of the receive sheet's save buttons: a white ring with a turning dot,
// drawn with plain rectangles so that every renderer shows it.
Item {
    id: root

    implicitWidth: 14
    implicitHeight: 14
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("正在转存")

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(1, 1, 1, 0.4)
    }
    Rectangle {
        x: (root.width - width) / 2
        width: 4
        height: 4
        radius: 2
        color: Colors.white
    }
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
