import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SharePrimaryMenuButton`: the filled accent button that opens its menu in a popover below
// it (`menu`, a component whose items call `close()` of this button to hide it). Disabled: the
// pale fill, no hover, and neither a click nor a key opens the popover. Esc or a click outside
// closes it.
AbstractButton {
    id: root

    required property string title
    // An asset's raw value or a system symbol's name.
    required property string iconName
    property bool disabled: false
    property Component menu: null
    readonly property bool isShown: popover.opened

    function close() { popover.close() }

    implicitWidth: implicitContentWidth + 2 * 11
    implicitHeight: 32
    leftPadding: 11
    rightPadding: 11
    hoverEnabled: !root.disabled
    enabled: !root.disabled
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr(root.title)

    onClicked: if (!root.disabled) { if (popover.opened) popover.close(); else popover.open() }

    background: Rectangle {
        objectName: "menuButtonFill"
        radius: 8
        color: root.disabled ? Colors.accentMuted : (root.hovered ? Colors.accentFillHover : Colors.accentFill)
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 6

        FileOperationIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: FilesControls.iconKind(root.iconName) === FilesControls.SystemSymbolIcon ? 13 : 15
            color: Colors.white
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.white
            FontScaled.size: 13
        }
        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_arrow_down"
            size: 12
            color: Colors.white
        }
    }

    Popup {
        id: popover
        objectName: "shareMenuPopover"
        y: root.height + 6
        width: 220
        padding: 6
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        focus: true
        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 2; anchors.bottomMargin: -2; radius: 10; color: Qt.rgba(0, 0, 0, 0.06) }
        }
        contentItem: Loader {
            sourceComponent: root.menu
        }
    }
}
