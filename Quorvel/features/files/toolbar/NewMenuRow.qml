import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `NewMenuRow`: one row of the "新建" menu: a document icon (`iconName`, a bundle image) and
// its title (a string-table key), the whole row clickable.
PlainMenuItem {
    id: root

    required property string iconName
    required property string title

    implicitWidth: implicitContentWidth + 2 * 8
    implicitHeight: implicitContentHeight + 2 * 7
    leftPadding: 8
    rightPadding: 8
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true

    Accessible.role: Accessible.MenuItem
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.hovered || root.visualFocus ? Colors.hoverFill : "transparent"
    }
    contentItem: Row {
        spacing: 10

        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 22
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}
