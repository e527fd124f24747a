import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// One row of a Listen popover: its icon in an 18-point frame and its title.
PlainMenuItem {
    id: root

    required property string asset
    required property string title

    width: parent ? parent.width : 170
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.title
    background: Rectangle {
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: RowLayout {
        spacing: 10
        Item {
            implicitWidth: 18
            implicitHeight: 16
            ClientIcon { anchors.centerIn: parent; asset: root.asset; size: 16; color: Colors.textSecondary }
        }
        Text { text: root.title; color: Colors.textPrimary; FontScaled.size: 13 }
        Item { Layout.fillWidth: true }
    }
}
