import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The round close button of the full player's drawers and cards.
Button {
    id: root

    property real diameter: 40
    property string asset: "client_close"
    property real iconSize: 14

    width: root.diameter
    height: root.diameter
    padding: 0
    text: qsTr("关闭")
    Accessible.name: text
    contentItem: Item {
        ClientIcon { anchors.centerIn: parent; asset: root.asset; size: root.iconSize; color: Qt.rgba(1, 1, 1, 0.8) }
    }
    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: root.activeFocus ? 1 : 0
        border.color: "white"
    }
}
