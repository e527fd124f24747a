import QtQuick
import Quorvel

// A column title of the share-link list: 12 points in the tertiary colour, leading. A title its
// column cannot hold (a larger text size, English) ends in an ellipsis and shows whole as its
// help tooltip.
Text {
    id: root

    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    color: Colors.textTertiary
    FontScaled.size: 12
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text

    AppHelp {
        text: root.truncated ? root.text : ""
    }
}
