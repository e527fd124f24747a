import QtQuick
import Quorvel

// `FilesView.MarqueeOverlay`: the marquee's rectangle over the list or grid content, in the
// accent colour (12 % fill, 55 % outline), while a marquee drag runs.
Item {
    id: root

    required property var view

    Accessible.ignored: true

    Rectangle {
        objectName: "marqueeRect"
        visible: root.view.selection.hasMarqueeRect
        x: root.view.selection.marqueeRect.x
        y: root.view.selection.marqueeRect.y
        width: root.view.selection.marqueeRect.width
        height: root.view.selection.marqueeRect.height
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.55)
    }
}
