import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareFileMenu`: an entry's context menu showing its `entries` (ShareDetailItems::menuEntries):
// "打开" with the folder symbol, the actions with their icons, the divider, "删除" in red.
// Choosing one reports its name.
Menu {
    id: root

    property var entries: []

    signal chosen(string action)

    // qmllint disable unqualified
    component Entry: MenuItem {
        id: entry
        required property string key
        required property string iconName
        property bool destructive: false
        objectName: "shareMenu-" + entry.key
        visible: root.entries.indexOf(entry.key) >= 0
        height: visible ? implicitHeight : 0
        icon.source: Icons.clientIcon(entry.iconName, entry.destructive ? Colors.danger : Colors.textPrimary)
        palette.windowText: entry.destructive ? Colors.dangerText : Colors.textPrimary
        onTriggered: root.chosen(entry.key)
    }
    // qmllint enable unqualified

    title: qsTr("文件菜单")
    objectName: "shareFileMenu"

    MenuItem {
        objectName: "shareMenu-open"
        visible: root.entries.indexOf("open") >= 0
        height: visible ? implicitHeight : 0
        text: qsTr("打开")
        icon.source: Icons.systemSymbol("folder", Colors.textPrimary)
        onTriggered: root.chosen("open")
    }
    Entry { key: "download"; iconName: "client_download"; text: qsTr("下载") }
    Entry { key: "transfer"; iconName: "client_move_to"; text: qsTr("转存") }
    MenuSeparator {}
    Entry { key: "delete"; iconName: "client_delete"; destructive: true; text: qsTr("删除") }
    Entry { key: "report"; iconName: "client_report"; text: qsTr("举报") }
}
