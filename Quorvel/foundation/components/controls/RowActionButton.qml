import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RowActionButton`: a 26-point icon button of a row's hover actions. `iconName` is an asset's
// raw value or a system symbol; `help` a string-table key shown as its tooltip.
AbstractButton {
    id: root

    required property string iconName
    required property string help
    property bool danger: false

    readonly property color foreground: !root.hovered ? Colors.iconSecondary
                                                     : (root.danger ? Colors.danger : Colors.accent)

    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.help)

    background: Rectangle {
        radius: 6
        color: !root.hovered ? "transparent" : (root.danger ? Colors.dangerHoverFill : Colors.accentTintStrong)
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        FileOperationIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 14
            color: root.foreground
        }
    }
    AppHelp {
        text: qsTr(root.help)
    }
}
