import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quorvel

// `SubfolderList`: the popover content of a path-bar chevron: a spinner while loading, "加载失败"
// with "重新加载", "无子文件夹", or the sub-folders (220 wide, at most 360 high, scrolling beyond)
// with the one on the current path highlighted. `list` is its SubfolderListModel. The rows are a
// menu's (PlainMenuItem): once they come, the keys the popover holds go to the highlighted one.
Item {
    id: root

    property var list: null
    signal chosen()

    readonly property string state: root.list ? root.list.stateName : "loading"

    // The keys go to the highlighted row (else the first) when the popover holds them itself, or
    // a row has them without the keyboard's mark.
    function takeKeys() {
        const focused = root.Window.activeFocusItem;
        const control = focused as T.Control;
        if (root.state !== "list" || !root.visible || rows.count === 0 || !focused || (control && control.visualFocus))
            return;
        let inside = false;
        for (let item = focused; item && !inside; item = item.parent)
            inside = item === root || String(item).startsWith("QQuickPopupItem");
        if (!inside)
            return;
        const folders = root.list.folders;
        const current = Math.max(0, folders.findIndex((folder) => folder.isCurrent));
        rows.positionViewAtIndex(current, ListView.Contain);
        const row = rows.itemAtIndex(current);
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason);
    }
    // Once the change in hand is through (rows are laid out on the next frame).
    function takeKeysLater() {
        keysLater.restart();
    }
    Timer {
        id: keysLater
        interval: 0
        onTriggered: root.takeKeys()
    }
    onStateChanged: root.takeKeysLater()
    onVisibleChanged: {
        // The list's hold on the keys goes with the popover: open again, the popover has them.
        if (!root.visible)
            rows.focus = false;
        root.takeKeysLater();
    }
    FocusReveal { flickable: rows }

    implicitWidth: root.state === "list" ? 220 : stateColumn.implicitWidth + 32
    implicitHeight: root.state === "list" ? rows.height
                                                            : stateColumn.implicitHeight + 32

    Connections {
        target: root.list
        function onSelected() { root.chosen(); }
    }

    Column {
        id: stateColumn
        visible: root.state !== "list"
        anchors.centerIn: parent
        spacing: 8

        BusyIndicator {
            objectName: "subfolderLoading"
            visible: root.state === "loading"
            running: visible
            width: 20
            height: 20
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "subfolderMessage"
            visible: root.state === "failed" || root.state === "empty"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.state === "failed" ? qsTr("加载失败") : qsTr("无子文件夹")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            objectName: "subfolderRetry"
            visible: root.state === "failed"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("重新加载")
            font.pointSize: 9
            Accessible.name: text
            onClicked: root.list.retry()
        }
    }

    ListView {
        id: rows
        objectName: "subfolderRows"
        visible: root.state === "list"
        width: 220
        height: Math.min(360, contentHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The rows move the keys themselves, as a menu's.
        keyNavigationEnabled: false
        model: root.list ? root.list.folders : []
        ScrollBar.vertical: ScrollBar {}
        // qmllint disable unqualified
        delegate: PlainMenuItem {
            id: folderRow
            required property var modelData
            objectName: "subfolderRow-" + modelData.id
            width: rows.width
            height: 36
            hoverEnabled: true
            currentChoice: folderRow.modelData.isCurrent
            Accessible.role: Accessible.MenuItem
            Accessible.name: folderRow.modelData.name
            Accessible.checkable: true
            Accessible.checked: folderRow.modelData.isCurrent
            onClicked: root.list.choose(folderRow.modelData.id)
            // Rows come after the list has (laid out on the next frame): the keys come with them.
            Component.onCompleted: root.takeKeysLater()
            background: Rectangle {
                color: folderRow.modelData.isCurrent ? Colors.accentTint
                     : folderRow.hovered ? Colors.accentTintSubtle : "transparent"
                FocusFrame { shown: folderRow.visualFocus }
            }
            contentItem: Row {
                leftPadding: 12
                rightPadding: 12
                spacing: 8
                FileTypeIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: "folder"
                    size: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: folderRow.width - 24 - 16 - 8
                    text: folderRow.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
            }
            AppHelp {
                text: folderRow.modelData.name
            }
        }
        // qmllint enable unqualified
    }
}
