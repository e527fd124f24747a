import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareMenuRow`: one entry of a share popover menu, the icon in the accent colour and the
// title, over the menu's whole width; the hover fill covers the row, which takes clicks
// everywhere. It does not close the menu itself.
AbstractButton {
    id: root

    required property string iconName
    required property string title

    implicitWidth: 208
    implicitHeight: Math.max(22, label.implicitHeight) + 2 * 7
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.MenuItem
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.hovered || root.visualFocus ? Colors.hoverFill : "transparent"
    }
    contentItem: Item {
        Item {
            id: iconBox
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            FileOperationIcon {
                anchors.centerIn: parent
                name: root.iconName
                size: 15
                color: Colors.accent
            }
        }
        Text {
            id: label
            anchors.left: iconBox.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}
