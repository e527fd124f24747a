import QtQuick
import QtQuick.Shapes

// `SortTriangle`: a filled triangle pointing up (apex at the middle of the top edge) or down.
Shape {
    id: root

    property bool pointingUp: true
    property color color

    implicitWidth: 6
    implicitHeight: 3.5
    antialiasing: true

    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        startX: root.width / 2
        startY: root.pointingUp ? 0 : root.height
        PathLine { x: root.width; y: root.pointingUp ? root.height : 0 }
        PathLine { x: 0; y: root.pointingUp ? root.height : 0 }
        PathLine { x: root.width / 2; y: root.pointingUp ? 0 : root.height }
    }
}
