import QtQuick
import Quorvel

// A group box of the acknowledgements sheet: a rounded, lightly filled panel around its content,
// 4 points inside its own padding.
Rectangle {
    id: root

    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 2 * (10 + 4)
    radius: 6
    color: Colors.subtleFill
    border.width: 1
    border.color: Colors.borderSubtle

    Item {
        id: holder

        x: 14
        y: 14
        width: root.width - 28
        height: holder.childrenRect.height
    }
}
