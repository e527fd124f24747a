import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The folder picker's folders: a list or a grid of the folder shown (or of the search results),
// the new-folder entry first while it is open, the paging row under the results, and the empty,
// searching and loading states. Rows and cells exist only near the viewport; one being made is
// "in view" (the search pages on from there).
Item {
    id: root

    required property FolderPickerViewModel picker
    // A FolderPickerViewModel.PickerMode.
    property int mode: FolderPickerViewModel.ModeMove
    property bool creating: false
    property string newFolderName: ""
    // The entry's text field, when one is made.
    property Item newFolderField: null
    // The fill of a row the pointer is not on: the sheet's own background. An opaque row scrolls
    // several times faster under the software renderer than a see-through one.
    property color rowFill: Colors.surface

    signal newFolderNameEdited(string text)
    signal commitNewFolder()
    signal cancelNewFolder()

    // The entry first while it is open.
    Binding { target: root.picker.rows; property: "entryShown"; value: root.creating }
    readonly property string badge: root.mode === FolderPickerViewModel.ModeCopy ? qsTr("复制中") : qsTr("移动中")
    readonly property Flickable view: root.picker.gridMode ? grid : list

    // The beginning of the list ("mc-top"), reached animated when the entry opens.
    function scrollToTop() {
        topAnimation.target = root.view
        topAnimation.from = root.view.contentY
        topAnimation.to = root.view.originY
        topAnimation.restart()
    }
    function focusEntryLater() { focusTimer.restart() }

    NumberAnimation { id: topAnimation; property: "contentY"; duration: 200; easing.type: Easing.InOutQuad }
    Timer {
        id: focusTimer
        interval: 50
        onTriggered: {
            const field = root.newFolderField
            if (field) {
                field.forceActiveFocus()
                field.selectAll()
            }
        }
    }

    // Marked up only while a keyword is marked.
    readonly property bool marking: root.picker.search.trim().length > 0
    // qmllint disable unqualified
    component NameText: Text {
        required property string name
        required property string plainName
        required property bool blocked
        text: root.marking ? root.picker.nameHtml(name, root.picker.search, Colors.accentText) : plainName
        textFormat: root.marking ? Text.StyledText : Text.PlainText
        color: blocked ? Colors.textTertiaryReadable : Colors.textPrimary
        elide: Text.ElideRight
    }

    component NameField: TextField {
        objectName: "folderPickerNewFolderName"
        text: root.newFolderName
        color: Colors.textPrimary
        placeholderTextColor: Colors.textTertiaryReadable
        background: null
        Accessible.name: qsTr("新建文件夹")
        onTextEdited: root.newFolderNameEdited(text)
        onAccepted: root.commitNewFolder()
        Component.onCompleted: root.newFolderField = this
    }

    component PagingRow: Item {
        width: parent ? parent.width : 0
        height: root.picker.loadingMoreSearch ? 48 : 0
        visible: root.picker.loadingMoreSearch
        Row {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; running: parent.visible }
            Text { objectName: "folderPickerPaging"; anchors.verticalCenter: parent.verticalCenter; text: qsTr("加载中…"); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
        }
    }
    // qmllint enable unqualified

    ListView {
        id: list
        objectName: "folderPickerList"
        anchors.fill: parent
        topMargin: 4
        bottomMargin: 4
        visible: !root.picker.gridMode
        clip: true
        model: root.picker.gridMode ? null : root.picker.rows
        // Rows scrolled out are kept and given the folders that scroll in.
        reuseItems: true
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        // A plain row rather than a button control in a loader: a folder of a thousand is scrolled
        // through quickly. The new-folder entry is made only in the row that holds it.
        delegate: Rectangle {
            id: row
            required property string itemId
            required property string name
            required property string plainName
            required property bool blocked
            required property var listThumb
            required property bool newFolder
            readonly property bool isEntry: row.newFolder
            readonly property bool hovered: rowMouse.containsMouse
            // Kept aside for reuse: the entry's field goes with its row.
            property bool pooled: false
            function activate() { root.picker.enter(row.itemId, row.name) } // qmllint disable unqualified

            objectName: row.isEntry ? "" : "folderPickerRow"
            width: ListView.view.width
            height: row.isEntry ? 52 : 48
            enabled: row.isEntry || !row.blocked
            color: row.hovered || row.activeFocus ? Colors.hoverFill : root.rowFill // qmllint disable unqualified
            activeFocusOnTab: !row.isEntry
            Accessible.role: Accessible.Button
            Accessible.name: row.isEntry ? "" : row.name
            Accessible.ignored: row.isEntry
            Accessible.onPressAction: row.activate()
            Keys.onSpacePressed: row.activate()
            Component.onCompleted: if (!row.isEntry) root.picker.searchRowDidAppear(row.itemId) // qmllint disable unqualified
            ListView.onPooled: { row.pooled = true; row.visible = false }
            ListView.onReused: {
                row.pooled = false
                row.visible = true
                if (!row.isEntry)
                    root.picker.searchRowDidAppear(row.itemId) // qmllint disable unqualified
            }

            MouseArea {
                id: rowMouse
                anchors.fill: parent
                visible: !row.isEntry
                hoverEnabled: true
                onClicked: row.activate()
            }
            // A plain type icon, shared through the image cache, for the usual folder; the full
            // picture (cover, pin) only where the entry has one.
            Item {
                id: rowThumb
                readonly property var thumb: row.isEntry ? null : row.listThumb
                readonly property bool plain: rowThumb.thumb !== null && rowThumb.thumb.isTypeIcon && !rowThumb.thumb.pinned
                                              && rowThumb.thumb.durationText.length === 0
                visible: !row.isEntry
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: rowThumb.thumb !== null ? rowThumb.thumb.side : 0
                height: rowThumb.width
                opacity: row.blocked ? 0.45 : 1
                Image {
                    anchors.fill: parent
                    visible: rowThumb.plain
                    source: rowThumb.plain ? Icons.bundleImage(rowThumb.thumb.assetName, "svg", undefined) : ""
                    sourceSize.width: rowThumb.width
                    sourceSize.height: rowThumb.height
                    fillMode: Image.PreserveAspectFit
                }
                Loader {
                    anchors.fill: parent
                    active: rowThumb.thumb !== null && !rowThumb.plain
                    sourceComponent: FileThumbIcon { thumb: rowThumb.thumb } // qmllint disable unqualified
                }
            }
            NameText {
                visible: !row.isEntry
                anchors.left: rowThumb.right
                anchors.leftMargin: 10
                anchors.right: trailing.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: row.name
                plainName: row.plainName
                blocked: row.blocked
                maximumLineCount: 1
                FontScaled.size: 13
            }
            Item {
                id: trailing
                visible: !row.isEntry
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: badge.active ? badge.implicitWidth : 11
                height: badge.active ? badge.implicitHeight : 11
                // The badge of a folder being moved or copied, made for those rows only.
                Loader {
                    id: badge
                    active: row.blocked
                    // qmllint disable unqualified
                    sourceComponent: Rectangle {
                        implicitWidth: badgeText.implicitWidth + 16
                        implicitHeight: badgeText.implicitHeight + 6
                        radius: height / 2
                        color: Colors.cardBackground
                        Text { id: badgeText; anchors.centerIn: parent; text: root.badge; color: Colors.textTertiaryReadable; FontScaled.size: 11 }
                    }
                    // qmllint enable unqualified
                }
                ClientIcon { visible: !row.blocked; anchors.centerIn: parent; asset: "client_arrow_right"; size: 11; color: Colors.borderStrong }
            }
            Loader {
                anchors.fill: parent
                active: row.isEntry && !row.pooled
                sourceComponent: newFolderRow
            }

            // qmllint disable unqualified
            Component {
                id: newFolderRow
                Rectangle {
                    objectName: "folderPickerNewFolderRow"
                    height: 52
                    color: Colors.accentTint
                    FileThumbIcon {
                        id: blankIcon
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        thumb: root.picker.blankFolderThumb(30)
                    }
                    NameField {
                        anchors.left: blankIcon.right
                        anchors.leftMargin: 10
                        anchors.right: commit.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: qsTr("输入文件夹名称")
                        FontScaled.size: 13
                    }
                    AbstractButton {
                        id: commit
                        objectName: "folderPickerNewFolderCommit"
                        anchors.right: cancel.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 26
                        implicitHeight: 26
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("确定")
                        background: Rectangle { radius: 6; color: Colors.accent; border.width: commit.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "checkmark"; size: 12; color: Colors.white } }
                        onClicked: root.commitNewFolder()
                    }
                    AbstractButton {
                        id: cancel
                        objectName: "folderPickerNewFolderCancel"
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 26
                        implicitHeight: 26
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("取消")
                        background: Rectangle { radius: 6; color: Colors.cardBackground; border.width: cancel.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: 12; color: Colors.textSecondary } }
                        onClicked: root.cancelNewFolder()
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    GridView {
        id: grid
        objectName: "folderPickerGrid"
        anchors.fill: parent
        anchors.margins: 16
        visible: root.picker.gridMode
        clip: true
        // Five columns at the sheet's width, none narrower than 96.
        cellWidth: Math.floor(width / Math.max(1, Math.floor((width + 12) / (96 + 12))))
        cellHeight: 56 + 20 + 6 + 2 * 17
        model: root.picker.gridMode ? root.picker.rows : null
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        // qmllint disable deferred-property-id unqualified
        delegate: Loader {
            id: cellLoader
            required property string itemId
            required property string name
            required property string plainName
            required property bool blocked
            required property var gridThumb
            required property bool newFolder
            width: grid.cellWidth
            height: grid.cellHeight
            sourceComponent: cellLoader.newFolder ? newFolderCell : folderCell
            Component.onCompleted: if (!cellLoader.newFolder) root.picker.searchRowDidAppear(cellLoader.itemId)

            Component {
                id: folderCell
                AbstractButton {
                    id: cell
                    objectName: "folderPickerCell"
                    enabled: !cellLoader.blocked
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: cellLoader.name
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        radius: 8
                        color: cell.hovered || cell.visualFocus ? Colors.hoverFill : "transparent"
                    }
                    contentItem: Column {
                        topPadding: 10
                        spacing: 6
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 56
                            FileThumbIcon { thumb: cellLoader.gridThumb; opacity: cellLoader.blocked ? 0.45 : 1 }
                            Rectangle {
                                visible: cellLoader.blocked
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.bottom: parent.bottom
                                width: gridBadge.implicitWidth + 12
                                height: gridBadge.implicitHeight + 4
                                radius: height / 2
                                color: Qt.rgba(0, 0, 0, 0.45)
                                Text { id: gridBadge; anchors.centerIn: parent; text: root.badge; color: Colors.white; FontScaled.size: 10 }
                            }
                        }
                        NameText {
                            x: 4
                            width: parent.width - 8
                            name: cellLoader.name
                            plainName: cellLoader.plainName
                            blocked: cellLoader.blocked
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            FontScaled.size: 12
                        }
                    }
                    onClicked: root.picker.enter(cellLoader.itemId, cellLoader.name)
                }
            }
            Component {
                id: newFolderCell
                Rectangle {
                    objectName: "folderPickerNewFolderCell"
                    radius: 8
                    color: Colors.accentTint
                    Column {
                        anchors.fill: parent
                        topPadding: 10
                        spacing: 6
                        FileThumbIcon { anchors.horizontalCenter: parent.horizontalCenter; thumb: root.picker.blankFolderThumb(56) }
                        NameField {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 84
                            horizontalAlignment: Text.AlignHCenter
                            placeholderText: qsTr("名称")
                            FontScaled.size: 12
                        }
                    }
                }
            }
        }
        // qmllint enable deferred-property-id unqualified
    }

    // The empty and searching states.
    Column {
        id: emptyState
        objectName: "folderPickerEmptyState"
        anchors.centerIn: parent
        spacing: 10
        readonly property bool searchText: root.picker.search.length > 0
        visible: root.picker.rows.count === 0 && !root.creating
                 && (emptyState.searchText || !root.picker.loading)
        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !(emptyState.searchText && root.picker.searching)
            name: "folder"
            size: 34
            color: Colors.textQuaternary
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: emptyState.searchText && root.picker.searching
            running: visible
            width: 20
            height: 20
        }
        Text {
            objectName: "folderPickerEmptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 40)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            textFormat: Text.PlainText
            text: {
                if (emptyState.searchText)
                    return root.picker.searching ? qsTr("正在搜索中…")
                                                 : qsTr("没有找到「%@」相关文件夹").replace("%@", root.picker.search)
                if (root.picker.filterIndex !== FolderPickerViewModel.FilterAll)
                    return qsTr("没有符合筛选条件的文件夹")
                const verb = root.mode === FolderPickerViewModel.ModeCopy ? qsTr("复制")
                           : root.mode === FolderPickerViewModel.ModeSelect ? qsTr("保存") : qsTr("移动")
                return qsTr("此目录下没有文件夹，可直接%@到此").replace("%@", verb)
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    BusyIndicator {
        objectName: "folderPickerLoading"
        anchors.centerIn: parent
        running: visible
        visible: root.picker.loading && root.picker.search.length === 0 && root.picker.rows.count === 0
    }
}
