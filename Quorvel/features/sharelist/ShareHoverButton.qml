import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareHoverButton`: a button of a share-link row's hover bar: the 14-point icon and the title
// at 11 points, red when destructive, else the accent, on a hover fill.
AbstractButton {
    id: root

    required property string title
    required property string iconAsset
    property bool destructive: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 7
        color: !root.hovered ? "transparent" : root.destructive ? Colors.shareDangerHoverFill : Colors.accentTint
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 4

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.iconAsset
            size: 14
            color: root.destructive ? Colors.danger : Colors.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: root.destructive ? Colors.dangerText : Colors.accentText
            FontScaled.size: 11
        }
    }
}
