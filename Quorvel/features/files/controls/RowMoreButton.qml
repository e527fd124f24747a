import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RowMoreButton`: the "更多" button of a list row or grid cell, 26 points square.
AbstractButton {
    id: root

    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    hoverEnabled: true

    // It opens the row's menu.
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("更多")

    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.accentTintStrong : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: "client_more"
            size: 14
            color: root.hovered ? Colors.accent : Colors.iconSecondary
        }
    }
    AppHelp {
        text: qsTr("更多")
    }
}
