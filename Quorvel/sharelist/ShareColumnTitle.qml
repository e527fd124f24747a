import QtQuick
import Quorvel

// A column title of the share-link list: 12 points in the tertiary colour, leading. A title its
// column cannot hold on one line (a larger text size, English) takes more lines; the header
// grows to hold it.
Text {
    id: root

    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    color: Colors.textTertiary
    FontScaled.size: 12
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
}
