import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShortcutPill`: a folder shortcut of the quick-access bar. `fileName` is the shortcut's
// folder name (shown as it is); `clicked` opens it, and so does the context menu's "打开";
// "取消快捷入口" asks `removeRequested`.
AbstractButton {
    id: root

    required property string fileName
    property bool active: false

    signal removeRequested()

    implicitWidth: implicitContentWidth + 8 + 12
    implicitHeight: 28
    leftPadding: 8
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: root.fileName

    background: Rectangle {
        radius: height / 2
        color: root.active ? Colors.accentTint : (root.hovered ? Colors.hoverFill : Colors.cardBackground)
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 6

        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "folder"
            size: 16
        }
        Text {
            objectName: "shortcutPillName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 96)
            text: root.fileName
            color: root.active ? Colors.accentText : Colors.textPrimary
            font.weight: root.active ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
            maximumLineCount: 1
            FontScaled.size: 12
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Keys.onMenuPressed: menu.popup(root, 0, root.height)

    Menu {
        id: menu
        title: qsTr("快捷入口菜单")
        objectName: "shortcutPillMenu"

        MenuItem {
            objectName: "shortcutPillOpen"
            text: qsTr("打开")
            onTriggered: root.clicked()
        }
        MenuItem {
            objectName: "shortcutPillRemove"
            text: qsTr("取消快捷入口")
            onTriggered: root.removeRequested()
        }
    }
}
