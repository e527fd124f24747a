import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `IconButton`: a 32-point square icon button of the toolbar. `asset` is an asset's raw value;
// `active` marks it selected; while `isLoading` it shows a spinner and takes no clicks.
// `accessibleName` is what screen readers say (its tooltip where it has one); one that opens a
// popup says so with `opensPopup`.
AbstractButton {
    id: root

    required property string asset
    required property string accessibleName
    property bool active: false
    property bool isLoading: false
    property bool opensPopup: false

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    enabled: !root.isLoading

    Accessible.role: root.opensPopup ? Accessible.ButtonMenu : Accessible.Button
    Accessible.name: root.accessibleName

    background: Rectangle {
        radius: 8
        color: root.active ? Colors.accentTint
                           : (root.hovered && !root.isLoading ? Colors.hoverFill : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            visible: !root.isLoading
            asset: root.asset
            size: 18
            color: root.active ? Colors.accent : Colors.iconSecondary
        }
        BusyIndicator {
            objectName: "iconButtonSpinner"
            anchors.centerIn: parent
            visible: root.isLoading
            running: root.isLoading
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
        }
    }
}
