import QtQuick
import Quorvel

// A text column of a share-link row: 12 points in the secondary colour, one line, leading,
// vertically centred; drawn by the row's canvas (RowCanvas).
RowText {
    y: parent ? (parent.height - implicitHeight) / 2 : 0
    elide: Text.ElideRight
    color: Colors.textSecondary
    FontScaled.size: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
