import QtQuick
import Quorvel

// A column title of the share-link list: 12 points in the tertiary colour, leading. A title its
// column cannot hold on one line (a larger text size, English) takes more lines, broken between
// its words; the header grows to hold it. A word wider than the column draws the title smaller,
// down to what fits: a word is never broken inside.
Text {
    id: root

    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
    color: Colors.textTertiary
    FontScaled.size: 12 * Math.max(0.6, Math.min(1, root.width / Math.max(1, widestWord.implicitWidth)))

    // The title's widest word at the full size, one word a line; never shown.
    Text {
        id: widestWord
        visible: false
        text: root.text.split(" ").join("\n")
        FontScaled.size: 12
    }
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
}
