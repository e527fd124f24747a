import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LetterIndexColumn`: the column of section letters beside a picker's list (10, medium, in
// the accent colour, 20 × 13 each); a click asks to scroll to that section.
Column {
    id: root

    required property var letters

    signal jump(int index)

    topPadding: 6
    bottomPadding: 6
    spacing: 1

    // qmllint disable unqualified
    Repeater {
        model: root.letters

        AbstractButton {
            required property string modelData
            required property int index

            x: (root.width - width) / 2
            width: 20
            height: 13
            Accessible.role: Accessible.Button
            Accessible.name: modelData
            onClicked: root.jump(index)

            background: Item {}
            contentItem: Text {
                text: modelData
                color: Colors.accent
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 10
            }
        }
    }
    // qmllint enable unqualified
}
