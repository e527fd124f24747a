import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RecycleEntryMenu`: the context menu of an entry of the recycle bin, in the list and the grid
// alike: "还原" and "彻底删除" with their icons, both off while a restore runs. Its actions
// target the entry it was opened on (with the selection that holds it).
Menu {
    id: root

    required property RecycleBinPageModel page
    property string entryId: ""
    // The list or grid a key opened the menu from. A closed popup leaves the focus on the
    // window's content: it goes back there unless an item took it (the delete's confirmation).
    property Item returnTo: null

    title: qsTr("回收站菜单")
    onClosed: {
        const back = root.returnTo;
        root.returnTo = null;
        if (!back || !back.visible || !back.Window.window)
            return;
        const now = back.Window.activeFocusItem;
        if (!now || now === back.Window.contentItem)
            back.forceActiveFocus(Qt.PopupFocusReason);
    }

    component Entry: MenuItem {
        id: entry

        property string iconAsset
        property bool destructive: false
        readonly property color foreground: !entry.enabled ? Colors.textTertiary
                                          : entry.destructive ? Colors.danger : Colors.textPrimary

        implicitHeight: Math.max(26, implicitContentHeight + 2 * 5)
        leftPadding: 12
        rightPadding: 16
        topPadding: 5
        bottomPadding: 5
        Accessible.role: Accessible.MenuItem
        Accessible.name: entry.text
        background: Rectangle {
            x: 5
            width: entry.width - 10
            height: entry.height
            radius: 5
            color: entry.highlighted ? Colors.hoverFill : "transparent"
        }
        contentItem: Row {
            spacing: 8

            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: entry.iconAsset
                size: 14
                color: entry.foreground
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                color: Colors.readableText(entry.foreground, Colors.scheme)
                FontScaled.size: 13
            }
        }
    }

    objectName: "recycleEntryMenu"
    topPadding: 5
    bottomPadding: 5
    background: Rectangle {
        // 160 wide, wider where an entry's text needs it (the largest text size, English).
        implicitWidth: Math.max(160, restoreEntry.implicitWidth, deleteEntry.implicitWidth)
        radius: 8
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    Entry {
        id: restoreEntry
        objectName: "recycleEntryRestore"
        text: qsTr("还原")
        iconAsset: "client_recovery"
        enabled: !root.page.model.isRestoring
        onTriggered: root.page.restoreEntry(root.entryId)
    }
    Entry {
        id: deleteEntry
        objectName: "recycleEntryDelete"
        text: qsTr("彻底删除")
        iconAsset: "client_delete"
        destructive: true
        enabled: !root.page.model.isRestoring
        onTriggered: root.page.askToDeleteEntry(root.entryId)
    }
}
