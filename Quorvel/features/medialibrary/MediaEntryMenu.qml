import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The context menu of one entry of a library's full list: "播放" and "删除记录" in the recent
// list, "打开" and the section's taking out (`uncollectText`) among the collections, "打开详情"
// elsewhere.
Menu {
    id: root

    required property string sectionRaw
    required property string uncollectText
    property int index: -1

    signal activate(int index)
    signal openEntry(int index)
    signal removeFromRecent(int index)
    signal removeFromCollection(int index)

    title: qsTr("条目菜单")
    MenuItem {
        text: root.sectionRaw === "recent" ? qsTr("播放") : root.sectionRaw === "collection" ? qsTr("打开") : qsTr("打开详情")
        Accessible.name: text
        onTriggered: root.sectionRaw === "recent" ? root.activate(root.index) : root.openEntry(root.index)
    }
    MenuItem {
        visible: root.sectionRaw === "recent" || root.sectionRaw === "collection"
        height: visible ? implicitHeight : 0
        text: root.sectionRaw === "recent" ? qsTr("删除记录") : qsTr(root.uncollectText)
        Accessible.name: text
        palette.windowText: Colors.red
        onTriggered: root.sectionRaw === "recent" ? root.removeFromRecent(root.index) : root.removeFromCollection(root.index)
    }
}
