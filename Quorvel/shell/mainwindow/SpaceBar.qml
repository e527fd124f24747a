import QtQuick
import Quorvel

// The drive's usage as a bar: red above 90 %, else the accent colour.
Item {
    id: root

    required property real ratio
    required property bool alarming

    implicitHeight: 4
    implicitWidth: 200
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(root.ratio * 100) + "%"

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Colors.border
    }
    Rectangle {
        objectName: "spaceBarFill"
        width: parent.width * Math.max(0, Math.min(1, root.ratio))
        height: parent.height
        radius: height / 2
        color: root.alarming ? Colors.red : Colors.accent
    }
}
