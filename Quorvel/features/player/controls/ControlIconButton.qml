import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ControlIconButton`: a square icon button of the video player's controls. The icon is drawn
// white, dimmed while disabled and brightened under the pointer; the square is the icon and 14
// points, at least 28. Its help is its tooltip and its accessible name.
AbstractButton {
    id: root

    required property string asset
    required property string help
    property real size: 16
    property bool disabled: false

    enabled: !root.disabled
    implicitWidth: PlayerViewRules.iconSquare(root.size)
    implicitHeight: implicitWidth
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.help

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: root.visualFocus ? 1 : 0
        border.color: Colors.white
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: root.size + 2
            color: Qt.rgba(1, 1, 1, root.disabled ? 0.3 : root.hovered ? 1.0 : 0.85)
        }
    }
    AppHelp { text: root.help }
}
