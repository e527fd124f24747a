import QtQuick
import Quorvel

// The small progress mark of the receive sheet's save buttons (and, larger, of the photo
// viewer's loading states): a white ring with a turning dot, drawn with plain rectangles so
// that every renderer shows it.
Item {
    id: root

    // What screen readers are told it stands for.
    property string label: qsTr("正在转存")

    implicitWidth: 14
    implicitHeight: 14
    Accessible.role: Accessible.Indicator
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Math.max(2, Math.round(root.width / 7))
        border.color: Qt.rgba(1, 1, 1, 0.4)
    }
    Rectangle {
        x: (root.width - width) / 2
        width: Math.max(4, Math.round(root.width / 3.5))
        height: width
        radius: width / 2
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
