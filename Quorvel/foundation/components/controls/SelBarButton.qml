import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SelBarButton`: an icon-and-title button of the selection bar, accent (danger when `danger`)
// whether hovered or not, faded while disabled. `title` is a string-table key.
AbstractButton {
    id: root

    required property string title
    required property string iconName
    property bool danger: false

    readonly property color foreground: root.danger ? Colors.danger : Colors.accent

    implicitWidth: implicitContentWidth + 2 * 10
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: !root.hovered ? "transparent" : (root.danger ? Colors.dangerHoverFill : Colors.selectionBarHoverFill)
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 4
        opacity: root.enabled ? 1 : 0.4

        FileOperationIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 14
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: root.danger ? Colors.dangerText : Colors.accentText
            maximumLineCount: 1
            FontScaled.size: 12
        }
    }
}
