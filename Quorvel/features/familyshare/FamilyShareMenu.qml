import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The menu of one shared folder, the same for its list row and its grid cell: open, save into
// the drive, manage, and, after a separator, leaving a joined share or cancelling an own one.
Menu {
    id: menu

    required property bool isMine

    signal openPicked()
    signal transferPicked()
    signal managePicked()
    signal cancelPicked()
    signal quitPicked()

    title: qsTr("文件菜单")
    // In the window's scheme of the moment: a menu made before the scheme changed kept the
    // colours it was made with, its items too (they take no palette from the menu as it changes).
    palette.window: Colors.surface
    palette.dark: Colors.outline

    component Entry: MenuItem {
        palette.windowText: Colors.textPrimary
        palette.light: Colors.hoverFill
        palette.midlight: Colors.hoverFill
    }

    Entry {
        text: qsTr("打开")
        icon.source: Icons.systemSymbol("folder", Colors.textPrimary)
        onTriggered: menu.openPicked()
    }
    Entry {
        text: qsTr("转存")
        icon.source: Icons.clientIcon("client_move_to", Colors.textPrimary)
        onTriggered: menu.transferPicked()
    }
    Entry {
        text: qsTr("设置共享")
        icon.source: Icons.clientIcon("client_family_share", Colors.textPrimary)
        onTriggered: menu.managePicked()
    }
    MenuSeparator {}
    Entry {
        objectName: menu.isMine ? "cancelShareMenu" : "quitShareMenu"
        text: menu.isMine ? qsTr("取消共享") : qsTr("退出共享")
        icon.source: menu.isMine ? Icons.clientIcon("client_family_share_cancel", Colors.red)
                                 : Icons.systemSymbol("rectangle.portrait.and.arrow.right", Colors.red)
        onTriggered: menu.isMine ? menu.cancelPicked() : menu.quitPicked()
    }
}
