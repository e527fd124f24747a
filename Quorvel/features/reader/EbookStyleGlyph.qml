import QtQuick
import Quorvel

// The picture of one highlight style in a colour: "A" on the colour for the background style,
// over a bar for the underline, over a wavy line for the wavy style.
Item {
    id: root

    // "background", "underline" or "wavy".
    required property string style
    required property color glyphColor

    implicitWidth: 21
    implicitHeight: root.style === "background" ? 19 : 24

    Rectangle {
        width: 21
        height: 19
        radius: 3
        color: root.style === "background" ? Qt.rgba(root.glyphColor.r, root.glyphColor.g, root.glyphColor.b, 0.55) : "transparent"

        Text {
            anchors.centerIn: parent
            text: "A"
            color: Qt.rgba(1, 1, 1, root.style === "background" ? 0.97 : 0.93)
            FontScaled.size: 15
            FontScaled.scaled: false
            Accessible.ignored: true
        }
    }
    Item {
        visible: root.style !== "background"
        x: 1
        y: 20
        width: 19
        height: 4

        Rectangle {
            visible: root.style === "underline"
            width: parent.width
            height: 1.8
            color: root.glyphColor
        }
        EbookPopupShape {
            visible: root.style === "wavy"
            anchors.fill: parent
            kind: "wavy"
            color: root.glyphColor
            lineWidth: 1.5
        }
    }
}
