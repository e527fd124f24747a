import QtQuick
import Quorvel

// `PlayerPopoverBackground`: the dark card of a control-bar popover with its arrow on the lower
// edge, pointing down at the button the popover belongs to. `arrowX` is the button's centre in
// the popover's coordinates; the arrow stays clear of the rounded corners.
Item {
    id: background

    property real arrowX: width / 2
    readonly property real arrowSide: 10

    Rectangle {
        anchors.fill: parent
        color: Colors.playerPopover
        radius: 8
    }
    // A square turned by 45°, its top half hidden under the card: a triangle below the edge.
    Rectangle {
        objectName: "popoverArrow"
        width: background.arrowSide
        height: background.arrowSide
        x: Math.max(12, Math.min(background.width - 12, background.arrowX)) - width / 2
        y: background.height - height / 2
        rotation: 45
        color: Colors.playerPopover
        antialiasing: true
    }
}
