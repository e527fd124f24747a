import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The context menu of one entry of a full list: "播放" and "删除记录" in the recent list, "打开"
// and "取消听单" among the playlists, "打开详情" elsewhere.
Menu {
    id: root

    required property ListenShelfScreen screen
    required property string sectionRaw
    property int index: -1

    MenuItem {
        text: root.sectionRaw === "recent" ? qsTr("播放") : root.sectionRaw === "collection" ? qsTr("打开") : qsTr("打开详情")
        Accessible.name: text
        onTriggered: root.sectionRaw === "recent" ? root.screen.activateInFullList(root.index) : root.screen.openFromFullList(root.index)
    }
    MenuItem {
        visible: root.sectionRaw === "recent" || root.sectionRaw === "collection"
        height: visible ? implicitHeight : 0
        text: root.sectionRaw === "recent" ? qsTr("删除记录") : qsTr("取消听单")
        Accessible.name: text
        palette.windowText: Colors.red
        onTriggered: root.sectionRaw === "recent" ? root.screen.removeFromRecent(root.index) : root.screen.removeFromCollection(root.index)
    }
}
