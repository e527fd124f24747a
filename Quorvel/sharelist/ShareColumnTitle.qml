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

    // The title's widest word at the full size, one word (or Chinese character, which may break
    // anywhere) a line; never shown.
    Text {
        id: widestWord
        visible: false
        text: root.text.replace(/([\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef])/g, "\n$1\n").split(/\s+/).join("\n")
        FontScaled.size: 12
    }
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
}
