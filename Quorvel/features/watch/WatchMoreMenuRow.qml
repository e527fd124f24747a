import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `WatchMoreMenuRow`: one row of the "更多" panel of an entry's page: its icon in an 18-point
// frame and its title, both in `tint`, over the whole width of the panel, lightly grey under the
// pointer. The whole row is the click target.
PlainMenuItem {
    id: root

    required property string asset
    required property string title
    property color tint: Colors.textPrimary

    width: parent ? parent.width : 220
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.title
    background: Rectangle {
        color: root.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: RowLayout {
        spacing: 10
        Item {
            implicitWidth: 18
            implicitHeight: 16
            ClientIcon { anchors.centerIn: parent; asset: root.asset; size: 16; color: root.tint }
        }
        Text { text: root.title; color: Colors.readableText(root.tint, Colors.scheme); FontScaled.size: 13 }
        Item { Layout.fillWidth: true }
    }
}
