import QtQuick
import Quorvel

// `FilesView.MarqueeHighlightLayer`: the rows (full width) or cells (rounded 10) the marquee
// hits, in the selection fill, behind the list or grid content.
Item {
    id: root

    required property var view

    Accessible.ignored: true

    // qmllint disable unqualified
    Repeater {
        model: root.view.selection.marqueeRows
        delegate: Rectangle {
            required property var modelData
            objectName: "marqueeHitRow"
            y: modelData.y
            width: root.width
            height: modelData.height
            color: Colors.accentTint
        }
    }
    Repeater {
        model: root.view.selection.marqueeCells
        delegate: Rectangle {
            required property var modelData
            objectName: "marqueeHitCell"
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: 10
            color: Colors.accentTint
        }
    }
    // qmllint enable unqualified
}
