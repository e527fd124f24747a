import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// An item of the reader's toolbar: a bordered icon button named by its text; its tooltip is the
// text unless told otherwise.
AbstractButton {
    id: root

    required property string asset
    required property string title
    property string tooltip: root.title

    implicitWidth: 30
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.description: root.tooltip

    background: Rectangle {
        radius: 6
        color: root.down ? Colors.subtleFill : root.hovered ? Colors.hoverFill : Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accent : Colors.border
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: 17
            color: Colors.textSecondary
        }
    }
    AppHelp {
        text: root.tooltip
    }
}
