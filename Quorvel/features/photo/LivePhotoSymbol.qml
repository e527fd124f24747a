import QtQuick
import Quorvel

// The live photo mark: a dot in two rings.
Item {
    id: root

    property real size: 12
    property color color: PhotoViewerColors.yellow

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1, root.size / 12)
        border.color: root.color
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.size * 0.62
        height: width
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1, root.size / 12)
        border.color: root.color
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.size * 0.28
        height: width
        radius: width / 2
        color: root.color
    }
}
