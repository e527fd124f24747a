import QtQuick
import Quorvel

// `RowLabelChip`: one label of a file row as a capsule. `label` has the label's `name` and its
// colour text `color` (a FileLabel). The tooltip is the name.
Item {
    id: root

    required property var label

    readonly property var chip: FilesControls.chipColors(root.label.color, root.Colors.scheme)

    implicitWidth: text.implicitWidth + 2 * 6
    implicitHeight: text.implicitHeight + 2 * 2
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label.name

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.chip.fill
        border.width: 0.5
        border.color: root.chip.border
    }
    Text {
        id: text
        objectName: "rowLabelName"
        anchors.centerIn: parent
        text: root.label.name
        color: root.chip.text
        maximumLineCount: 1
        FontScaled.size: 10
    }
    AppHelp {
        text: root.label.name
    }
}
