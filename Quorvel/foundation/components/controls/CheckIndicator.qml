import QtQuick
import QtQuick.Templates as T
import Quorvel

// `CheckIndicator`: the square a check box shows, in the palette of its window (Qt's own
// indicator keeps its light colours, and its empty square all but vanishes on a dark card):
// the accent with a tick when checked, a strong border on the surface otherwise, a thicker one
// under keyboard focus. Set as the `indicator` of the `control` it draws.
Rectangle {
    id: root

    required property T.AbstractButton control

    x: root.control.leftPadding
    y: root.control.topPadding + (root.control.availableHeight - root.height) / 2
    implicitWidth: 14
    implicitHeight: 14
    radius: 3
    color: root.control.checked ? Colors.accent : Colors.surface
    border.width: root.control.visualFocus ? 2 : 1
    border.color: root.control.visualFocus ? Colors.accentMuted : root.control.checked ? Colors.accent : Colors.borderStrong

    SystemSymbol {
        anchors.centerIn: parent
        visible: root.control.checked
        name: "checkmark"
        size: 10
        color: Colors.white
    }
}
