import QtQuick

// `FloatingTransferProgressBar`: a 2.5 px capsule track with its fill, never thinner than 2 px.
Item {
    id: root

    required property double fraction
    required property color lineColor

    implicitHeight: 2.5
    height: 2.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.lineColor.r, root.lineColor.g, root.lineColor.b, 0.16)
    }
    Rectangle {
        objectName: "barFill"
        height: parent.height
        radius: height / 2
        // A fraction that is not a number ≥ 0 counts as 0; never thinner than 2 px.
        width: Math.max(root.width * (root.fraction >= 0 ? Math.min(root.fraction, 1) : 0), 2)
        color: root.lineColor
    }
}
