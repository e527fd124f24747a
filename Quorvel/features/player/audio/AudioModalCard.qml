import QtQuick
import Quorvel

// A card of the full player centred over a dimmed backdrop; a click on the backdrop closes it.
Item {
    id: root

    property real cardWidth: 280
    property real cardHeight: card.childrenRect.height
    property real dim: 0.5
    default property alias content: card.data
    signal closeRequested()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, root.dim)
        MouseArea { anchors.fill: parent; onClicked: root.closeRequested() }
    }
    // Clicks on the card stay on it.
    MouseArea { anchors.fill: card }
    Rectangle {
        id: card

        objectName: "audioModalCardFrame"
        anchors.centerIn: parent
        width: root.cardWidth
        height: root.cardHeight
        radius: 16
        color: Qt.rgba(28 / 255, 28 / 255, 48 / 255, 1)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
}
