import QtQuick
import QtQuick.Shapes
import Quorvel

// `FilesView.dropOverlay`: while a drag the pane takes hovers over it, a dashed accent frame
// 8 points inside the content area with a card in the middle naming the folder the drop goes
// to ("释放即可上传到「…」" with the upload picture, "释放即可移动到「…」" with the move
// icon). It takes no pointer events and fades in and out over 0.15 s.
Item {
    id: root

    required property FilesScreen view

    objectName: "dropOverlay"
    opacity: root.view.drops.showsDropOverlay ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation {
            duration: 150
            easing.type: Easing.InOutQuad
        }
    }

    Item {
        id: frame
        anchors.fill: parent
        anchors.margins: 8

        Rectangle {
            objectName: "dropOverlayFill"
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.06)
        }
        // Inset by half the line so the whole line lies inside the frame.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: Colors.accent
                strokeWidth: 2
                fillColor: "transparent"
                strokeStyle: ShapePath.DashLine
                // In line widths: 8 points on, 5 off.
                dashPattern: [4, 2.5]
                miterLimit: 10
                startX: 12
                startY: 1
                PathLine { x: frame.width - 12; y: 1 }
                PathArc { x: frame.width - 1; y: 12; radiusX: 11; radiusY: 11 }
                PathLine { x: frame.width - 1; y: frame.height - 12 }
                PathArc { x: frame.width - 12; y: frame.height - 1; radiusX: 11; radiusY: 11 }
                PathLine { x: 12; y: frame.height - 1 }
                PathArc { x: 1; y: frame.height - 12; radiusX: 11; radiusY: 11 }
                PathLine { x: 1; y: 12 }
                PathArc { x: 12; y: 1; radiusX: 11; radiusY: 11 }
            }
        }
    }

    Item {
        id: card
        objectName: "dropOverlayCard"
        anchors.centerIn: parent
        width: Math.max(0, Math.min(Math.max(48, label.implicitWidth) + 2 * 28, parent.width - 16))
        height: 28 + 48 + 12 + label.height + 28

        // The shadow: black at 12 %, 4 points down, softened by wider and fainter rings.
        // qmllint disable unqualified
        Repeater {
            model: [{ spread: 0, alpha: 0.05 }, { spread: 4, alpha: 0.035 }, { spread: 8, alpha: 0.02 },
                    { spread: 12, alpha: 0.012 }]
            Rectangle {
                required property var modelData
                x: -modelData.spread
                y: 4 - modelData.spread
                width: card.width + 2 * modelData.spread
                height: card.height + 2 * modelData.spread
                radius: 14 + modelData.spread
                color: Qt.rgba(0, 0, 0, modelData.alpha)
            }
        }
        // qmllint enable unqualified
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Colors.cardBackground
            border.width: 0.5
            border.color: Colors.borderSubtle
        }
        FileOperationIcon {
            objectName: "dropOverlayMoveIcon"
            visible: root.view.drops.dropOverlayIsMove
            anchors.horizontalCenter: parent.horizontalCenter
            y: 28
            name: "client_move"
            size: 48
            color: Colors.accent
        }
        BundleImage {
            objectName: "dropOverlayUploadImage"
            visible: !root.view.drops.dropOverlayIsMove
            anchors.horizontalCenter: parent.horizontalCenter
            y: 28
            name: "upload"
            size: 48
        }
        Text {
            id: label
            objectName: "dropOverlayText"
            x: 28
            y: 28 + 48 + 12
            width: card.width - 2 * 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.view.drops.dropOverlayText
            color: Colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 15
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
