import QtQuick
import Quorvel

// `ShareRadio`: the round indicator of a choice: a 14 × 14 ring, accent with an accent dot
// when `selected`, else the control border colour.
Item {
    id: root

    property bool selected: false

    implicitWidth: 14
    implicitHeight: 14
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: root.selected ? Colors.accent : Colors.borderStrong
    }
    Rectangle {
        anchors.centerIn: parent
        visible: root.selected
        width: 6
        height: 6
        radius: 3
        color: Colors.accent
    }
}
