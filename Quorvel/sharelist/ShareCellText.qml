import QtQuick
import Quorvel

// A text column of a share-link row: 12 points in the secondary colour, one line, leading.
Text {
    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
    color: Colors.textSecondary
    FontScaled.size: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
