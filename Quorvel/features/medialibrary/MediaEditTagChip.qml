import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A chosen type or person, with the button that removes it.
Rectangle {
    id: tagChip
    required property string title
    signal removed()
    radius: 6
    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
    implicitWidth: chipRow.implicitWidth + 20
    implicitHeight: chipRow.implicitHeight + 10
    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 4
        Text { anchors.verticalCenter: parent.verticalCenter; text: tagChip.title; color: Colors.accentText; FontScaled.size: 12; Accessible.role: Accessible.StaticText; Accessible.name: text }
        AbstractButton {
            id: chipRemove
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 14
            implicitHeight: 14
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("移除「%1」").arg(tagChip.title)
            onClicked: tagChip.removed()
            background: Rectangle { radius: 7; color: "transparent"; border.width: chipRemove.visualFocus ? 1 : 0; border.color: Colors.accent }
            contentItem: Item { MediaEditAccentIcon { anchors.centerIn: parent; name: "xmark"; baseSize: 9 } }
        }
    }
}
