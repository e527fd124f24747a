import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// An item of the application's menus: its text and, on the right, the keys of its shortcut.
// Highlighted, an item that can act is drawn white on the accent colour; one that cannot (the
// keys came to it in a menu where no item can act) keeps its grey text on a grey mark, so that
// it never looks as if Return would do something.
MenuItem {
    id: root

    readonly property string shortcutText: root.action && root.action.shortcut ? String(root.action.shortcut) : ""
    readonly property bool actsHighlighted: root.highlighted && root.enabled
    readonly property color textColor: root.actsHighlighted ? Colors.white : (root.enabled ? Colors.textPrimary : Colors.textTertiary)

    implicitWidth: Math.max(240, root.leftPadding + root.contentItem.implicitWidth + root.rightPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 5
    bottomPadding: 5
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text

    contentItem: RowLayout {
        spacing: 24

        Text {
            Layout.fillWidth: true
            text: root.text
            color: root.textColor
            elide: Text.ElideRight
            FontScaled.size: 13
            Accessible.ignored: true
        }
        Text {
            objectName: "menuShortcut-" + (root.action ? root.action.objectName : "")
            visible: text.length > 0
            text: root.shortcutText
            color: root.actsHighlighted ? Colors.white : Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        x: 4
        width: root.width - 8
        radius: 4
        color: root.actsHighlighted ? Colors.accentFill : (root.highlighted ? Colors.hoverFill : "transparent")
    }
}
