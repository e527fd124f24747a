import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A plain icon button of the reader's bars, 26 × 24, named and explained by its title.
AbstractButton {
    id: root

    required property string asset
    required property string title
    property real iconSize: 12
    property color iconColor: Colors.textPrimary

    implicitWidth: 26
    implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accent
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: root.iconSize
            color: root.iconColor
        }
    }
    AppHelp {
        text: root.title
    }
}
