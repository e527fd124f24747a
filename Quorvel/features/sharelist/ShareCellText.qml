import QtQuick
import Quorvel

// A text column of a share-link row: 12 points in the secondary colour, leading, vertically
// centred; drawn by the row's canvas (RowCanvas). A text its fixed column cannot hold on one line
// (a larger text size, English) takes a second line, broken between its words ("2027-01-05" over
// "17:41"); a word wider than the column draws the text smaller, down to 0.7 of its size, so no
// word is broken inside. What two lines still cannot hold ends cut.
RowText {
    id: root

    y: parent ? (parent.height - implicitHeight) / 2 : 0
    wrapMode: Text.WordWrap
    maximumLineCount: 2
    elide: Text.ElideRight
    color: Colors.textSecondaryReadable
    // (A little room to spare: the drawn size is rounded to half a point.)
    FontScaled.size: 12 * Math.max(0.7, Math.min(1, 0.96 * root.width / Math.max(1, widestWord.width)))
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // The text's widest word at the full size.
    WidestWord {
        id: widestWord
        text: root.text
        size: 12
    }
}
