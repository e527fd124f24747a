import QtQuick
import Quorvel

// A row of the more panel's option chips, each an equal share while every label fits.
Grid {
    id: chipRow
    required property var chips
    // The chips shown: `count` of them from `first` (all by default).
    property int first: 0
    property int count: chipRow.chips.length
    property real chipsWidth: 0
    signal chosen(int index)
    spacing: 4
    // All on one line while every label fits its share; else as many as the widest label
    // allows, on more lines.
    columns: Math.max(1, Math.min(chipRow.count, Math.floor((chipRow.chipsWidth + 4) / (chipRepeater.widest + 4))))
    Repeater {
        id: chipRepeater
        readonly property real widest: {
            let widest = 0
            for (let i = 0; i < chipRepeater.count; ++i)
                widest = Math.max(widest, chipRepeater.itemAt(i) ? chipRepeater.itemAt(i).neededWidth : 0)
            return widest
        }
        model: chipRow.count
        // qmllint disable unqualified
        delegate: PlayerMoreOptionChip {
            required property int index
            readonly property var chip: chipRow.chips[chipRow.first + index]
            objectName: "chip_" + chip.title
            width: (chipRow.chipsWidth - (chipRow.columns - 1) * 4) / chipRow.columns
            title: chip.title
            selected: chip.selected
            onClicked: chipRow.chosen(chipRow.first + index)
        }
        // qmllint enable unqualified
    }
}
