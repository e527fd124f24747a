import QtQuick
import Quorvel

// A column title of the share-link list: 12 points in the tertiary colour, leading.
Text {
    height: parent ? parent.height : implicitHeight
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    color: Colors.textTertiary
    FontScaled.size: 12
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
}
