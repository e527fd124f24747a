import QtQuick
import Quorvel

// The rows of one section stacked without spacing, 1 pt dividers between them, on the control
// background inside a 10 pt rounded outline in the divider colour. Rows that are not visible
// take no divider.
Rectangle {
    id: root

    default property alias rows: column.data

    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface
    border.width: 1
    border.color: Colors.divider
    clip: true

    Column {
        id: column
        width: parent.width
    }
    // The dividers: one above every visible row but the first.
    // qmllint disable unqualified
    Repeater {
        model: column.children.length
        Rectangle {
            required property int index
            readonly property Item above: column.children[index] ?? null
            visible: above !== null && above.visible && above.y > 0
            x: 1
            y: above ? above.y : 0
            width: root.width - 2
            height: 1
            color: Colors.divider
            Accessible.ignored: true
        }
    }
    // qmllint enable unqualified
}
