import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The adaptive grid of a picker's chips, built as it scrolls: as many columns of 88 to 120
// points as the width holds, 10 apart, rows 10 apart, centred, 16 inside on every side. Its
// delegates size themselves to `chipWidth`.
GridView {
    id: root

    readonly property real inner: Math.max(0, root.width - 32)
    readonly property int columnCount: Math.max(1, Math.floor((root.inner + 10) / (88 + 10)))
    readonly property real chipWidth: Math.min(120, (root.inner - (root.columnCount - 1) * 10) / root.columnCount)
    readonly property real side: (root.width - root.columnCount * (root.chipWidth + 10) + 10) / 2

    clip: true
    leftMargin: root.side
    rightMargin: 0
    topMargin: 16
    bottomMargin: 6
    cellWidth: root.chipWidth + 10
    cellHeight: probe.implicitHeight + 10
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    MediaPickerGridChip {
        id: probe
        visible: false
        caption: "A"
        chosen: false
        Accessible.ignored: true
    }
}
