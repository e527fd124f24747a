import QtQuick
import Quorvel

// One row of the download records, or their column header: file name (the rest of the width,
// cut in the middle), type 80, link 210 (cut in the middle, selectable), time 180, traffic 92
// (trailing), 12 apart with 20 at both ends.
Item {
    id: root

    required property var cells
    property bool header: false

    readonly property real nameWidth: width - 40 - 80 - 210 - 180 - 92 - 4 * 12

    Row {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Text {
            width: root.nameWidth
            text: root.cells[0]
            elide: Text.ElideMiddle
            color: root.header ? Colors.textSecondaryReadable : Colors.textPrimary
            font.weight: root.header ? Font.Medium : Font.Normal
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: root.cells[0]
            AppHelp { text: root.header ? "" : root.cells[0] }
        }
        Text {
            width: 80
            text: root.cells[1]
            elide: Text.ElideRight
            color: Colors.textSecondaryReadable
            font.weight: root.header ? Font.Medium : Font.Normal
            FontScaled.size: 12
        }
        TextEdit {
            width: 210
            visible: !root.header
            text: root.cells[2]
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            clip: true
            color: Colors.textSecondaryReadable
            selectionColor: Colors.accentTint
            selectedTextColor: Colors.textPrimary
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            AppHelp { text: root.cells[2] }
        }
        Text {
            width: 210
            visible: root.header
            text: root.cells[2]
            color: Colors.textSecondaryReadable
            font.weight: Font.Medium
            FontScaled.size: 12
        }
        Text {
            width: 180
            text: root.cells[3]
            elide: Text.ElideRight
            color: Colors.textSecondaryReadable
            font.weight: root.header ? Font.Medium : Font.Normal
            FontScaled.size: 12
        }
        Text {
            width: 92
            horizontalAlignment: Text.AlignRight
            text: root.cells[4]
            color: Colors.textSecondaryReadable
            font.weight: root.header ? Font.Medium : Font.Normal
            FontScaled.size: 12
        }
    }
}
