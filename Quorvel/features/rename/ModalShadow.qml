import QtQuick
import Quorvel

// The soft shadow under a centred modal panel of the batch-rename dialog: stacked translucent
// rounded rectangles around `target` (the software renderer draws no blur).
Item {
    id: root

    required property Item target
    property real radius: 12

    x: root.target.x
    y: root.target.y
    width: root.target.width
    height: root.target.height
    Accessible.ignored: true

    Repeater {
        model: 6

        Rectangle {
            required property int index

            anchors.fill: parent
            anchors.margins: -(index + 1) * 2
            // qmllint disable unqualified
            radius: root.radius + (index + 1) * 2
            // qmllint enable unqualified
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0, 0, 0, 0.06 - index * 0.009)
        }
    }
}
