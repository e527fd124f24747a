import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LetterIndexColumn`: the column of section letters beside a picker's list (10, medium, in
// the accent colour, 20 × 13 each); a click asks to scroll to that section. The frames keep
// their size at every text size: a letter follows the text size level only as far as its line
// fits the frame's height.
Column {
    id: root

    required property var letters
    // The letters' size: the level's, at most what the 13-point frame holds.
    readonly property real letterSize: Math.min(AppFontScale.scaledSize(10, AppFontScale.level),
                                                13 * 100 / Math.max(1, letterMetrics.height))

    signal jump(int index)

    topPadding: 6
    bottomPadding: 6
    spacing: 1

    // The line height of the letters' font per pixel of its size, in the language in use.
    FontMetrics {
        id: letterMetrics

        font.weight: Font.Medium
        FontScaled.scaled: false
        FontScaled.size: 100
    }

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

            background: FocusFrame {}
            contentItem: Text {
                text: modelData
                color: Colors.accentText
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.scaled: false
                FontScaled.size: root.letterSize
            }
        }
    }
    // qmllint enable unqualified
}
