import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CompactCreateMenuRow`: one row of the compact create menu, 30 points high. Its icon is an
// asset (`iconAsset`, drawn in the text colour) or, when that is empty, a document image
// (`documentIcon`, a bundle image in its own colours). `title` is a string-table key.
PlainMenuItem {
    id: root

    property string iconAsset: ""
    property string documentIcon: ""
    required property string title

    implicitWidth: implicitContentWidth + 2 * 8
    implicitHeight: 30
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.MenuItem
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.hovered || root.visualFocus ? Colors.hoverFill : "transparent"
    }
    contentItem: Row {
        spacing: 8

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18

            ClientIcon {
                anchors.centerIn: parent
                visible: root.iconAsset.length > 0
                asset: root.iconAsset.length > 0 ? root.iconAsset : "client_add"
                size: 16
                color: Colors.textPrimary
            }
            BundleImage {
                anchors.centerIn: parent
                visible: root.iconAsset.length === 0
                name: root.documentIcon
                size: 16
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}
