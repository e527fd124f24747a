import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CloudActionButton`: the small icon-and-title button of every row action; primary ones in
// the accent colour, a light fill behind it while hovered.
AbstractButton {
    id: root

    property string title
    property string iconAsset
    property bool isPrimary: false

    readonly property color tint: root.isPrimary ? Colors.accent : Colors.textSecondary

    hoverEnabled: true
    leftPadding: 5
    rightPadding: 5
    topPadding: 3
    bottomPadding: 3
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: 4
        color: root.hovered ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 2

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.iconAsset
            size: 12
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.tint
            FontScaled.size: 11
        }
    }
    // Made while the pointer is on the button: rows of a long list would pay for every tooltip.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: root.hovered
        sourceComponent: AppHelp {
            text: root.title
        }
    }
    // qmllint enable unqualified
}
