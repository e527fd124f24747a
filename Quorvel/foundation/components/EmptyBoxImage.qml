import QtQuick
import Quorvel

// `EmptyBoxImage`: the empty-box illustration ("empty_state.svg") at `width`, in its own
// proportions; without the file a clear box of 187 by 109 proportions keeps the layout.
Item {
    id: root

    implicitWidth: 187
    implicitHeight: Icons.fittedHeight("empty_state", "svg", width, 109 / 187)
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: Icons.bundleImage("empty_state", "svg", undefined)
        sourceSize.width: root.width
        sourceSize.height: root.height
        smooth: true
        cache: false
    }
}
