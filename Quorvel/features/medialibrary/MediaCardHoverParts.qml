import QtQuick
import Quorvel

// While the pointer is over a MediaGridCard: the play button's picture on the cover and the
// title's tooltip, over the card's face (its parent), made by the card while it is hovered.
Item {
    id: root

    required property MediaGridCard card

    anchors.fill: parent

    Item {
        objectName: root.card.library + "HoverPlay"
        width: root.width
        height: root.parent ? root.parent.coverHeight : 0 // qmllint disable type
        Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(0, 0, 0, 0.4) }
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.92)
            SystemSymbol {
                anchors.centerIn: parent
                name: "play.fill"
                size: AppFontScale.scaledSize(15, AppFontScale.level)
                color: Colors.white
            }
        }
    }
    Item {
        // qmllint disable type
        y: root.parent ? root.parent.titleTop : 0
        width: root.width
        height: root.parent ? root.parent.titleHeight : 0
        // qmllint enable type
        AppHelp { text: root.card.heading }
    }
}
