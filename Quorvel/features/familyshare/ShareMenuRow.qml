import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareMenuRow`: one entry of a share popover menu, the icon in the accent colour and the
// title, over the menu's whole width; the hover fill covers the row, which takes clicks
// everywhere. A title longer than the menu is wide (English, a larger text size) takes a
// second line and the row grows. It does not close the menu itself.
PlainMenuItem {
    id: root

    required property string iconName
    required property string title

    width: parent ? parent.width : implicitWidth
    implicitWidth: 208
    implicitHeight: Math.max(22, implicitContentHeight) + 2 * 7
    leftPadding: 8
    rightPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.MenuItem
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.hovered || root.visualFocus ? Colors.hoverFill : "transparent"
    }
    contentItem: Row {
        spacing: 10
        Item {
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
            anchors.verticalCenter: parent.verticalCenter
            width: root.availableWidth - 22 - parent.spacing
            wrapMode: Text.Wrap
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}
