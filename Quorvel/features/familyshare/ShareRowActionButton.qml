import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareRowActionButton`: a compact icon-and-title button of a row's hover bar, both in `tint`.
AbstractButton {
    id: root

    required property string iconName
    required property string title
    property color tint: Colors.accent

    implicitWidth: implicitContentWidth + 2 * 9
    implicitHeight: 28
    leftPadding: 9
    rightPadding: 9
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 5
        FileOperationIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 12
            color: root.tint
        }
        Text {
            objectName: "actionTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.readableText(root.tint, Colors.scheme)
            font.weight: Font.Medium
            FontScaled.size: 12
        }
    }
}
