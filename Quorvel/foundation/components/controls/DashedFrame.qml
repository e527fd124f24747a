import QtQuick
import QtQuick.Shapes
import Quorvel

// `DashedFrame`: a 1-point dashed outline (dashes of 4 points) inside a rounded rectangle of
// `radius`, in `color`.
Shape {
    id: root

    property real radius: 8
    property color color: Colors.border

    Accessible.ignored: true

    ShapePath {
        strokeColor: root.color
        strokeWidth: 1
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 4]
        startX: root.radius
        startY: 0.5
        PathLine { x: root.width - root.radius; y: 0.5 }
        PathArc { x: root.width - 0.5; y: root.radius; radiusX: root.radius - 0.5; radiusY: root.radius - 0.5 }
        PathLine { x: root.width - 0.5; y: root.height - root.radius }
        PathArc { x: root.width - root.radius; y: root.height - 0.5; radiusX: root.radius - 0.5; radiusY: root.radius - 0.5 }
        PathLine { x: root.radius; y: root.height - 0.5 }
        PathArc { x: 0.5; y: root.height - root.radius; radiusX: root.radius - 0.5; radiusY: root.radius - 0.5 }
        PathLine { x: 0.5; y: root.radius }
        PathArc { x: root.radius; y: 0.5; radiusX: root.radius - 0.5; radiusY: root.radius - 0.5 }
    }
}
