import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A small icon button of an entry's page (the file-view modes, a file row's actions): the icon
// in its tint, accent and on `currentFill` while current, its tooltip as its name unless told.
AbstractButton {
    id: root

    required property string asset
    required property string tip
    // The name a screen reader says: the tooltip unless told (a row's buttons add the file).
    property string spokenName: tip
    property real iconSize: 15
    // The icon follows the text size.
    property bool scalesIcon: false
    property color tint: Colors.textSecondary
    property bool current: false
    property color currentFill: Colors.cardBackground

    implicitWidth: 26
    implicitHeight: 22
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.spokenName
    background: Rectangle {
        radius: 5
        color: root.current ? root.currentFill : (root.hovered ? Colors.hoverFill : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: root.scalesIcon ? AppFontScale.scaledSize(root.iconSize, AppFontScale.level) : root.iconSize
            color: root.current ? Colors.accent : root.tint
            opacity: root.enabled ? 1 : 0.4
        }
    }
    AppHelp { text: root.tip }
}
