import QtQuick
import Quorvel

// A column title of the share-link list: 12 points in the tertiary colour, leading. A title its
// column cannot hold on one line (a larger text size, English) takes more lines, broken between
// its words; the header grows to hold it. A word wider than the column draws the title smaller,
// down to what fits: a word is never broken inside. Where even 0.6 of the size cannot hold the
// widest word (the name column of a narrow page) the title is one line cut at its end, whole in
// its tooltip and for screen readers.
Text {
    id: root

    // The widest word fits at the smallest size the title takes.
    readonly property bool wordsFit: root.width >= widestWord.width * 0.6

    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    wrapMode: root.wordsFit ? Text.WordWrap : Text.NoWrap
    elide: root.wordsFit ? Text.ElideNone : Text.ElideRight
    color: Colors.textTertiaryReadable
    FontScaled.size: 12 * Math.max(0.6, Math.min(1, root.width / Math.max(1, widestWord.width)))

    AppHelp {
        text: root.truncated ? root.text : ""
    }

    // The title's widest word (or Chinese character, which may break anywhere) at the full size.
    WidestWord {
        id: widestWord
        text: root.text
        size: 12
    }
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
}
