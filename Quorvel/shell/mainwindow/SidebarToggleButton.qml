import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The toolbar's sidebar button: 38 × 29 with the "client_leftbar" icon at 16 points.
AbstractButton {
    id: root

    objectName: "sidebarToggleButton"
    implicitWidth: 38
    implicitHeight: 29
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("收起或展开侧栏")

    background: Rectangle {
        radius: 6
        color: root.down ? Colors.border : (root.hovered ? Colors.hoverFill : "transparent")
        border.width: root.visualFocus ? 1 : 0
        border.color: Colors.accent
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: "client_leftbar"
            size: 16
            color: Colors.textSecondary
        }
    }

    AppHelp {
        text: qsTr("收起或展开侧栏")
    }
}
