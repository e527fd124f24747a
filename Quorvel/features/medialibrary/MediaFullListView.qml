import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Every entry of one home section of a media library, as a grid of cards or a list of rows,
// loaded page by page as the last one comes into view; the header holds the section's control
// (clearing the recent list, a new collection, the order of the added list). In the recent list
// each day opens with its header where the rows say so. The library's view says what the
// actions do; their alerts go through its screen.
Item {
    id: root

    // "listen" or "watch": the covers and the names of the parts.
    required property string library
    required property MediaFullListModel list
    required property MediaItemRows rows
    required property string sectionRaw
    required property string title
    // The collection section's texts: its header button and its menu's destructive entry.
    required property string createText
    required property string uncollectText
    // The list rows' covers (the grid's always show).
    property bool listShowsCover: true
    property bool isGrid: true
    // The list row under the pointer (its delete button shows), or none.
    property var hoveredRow: null

    signal back()
    // A click on an entry, the recent menu's "播放" and a row's play button.
    signal activate(int index)
    signal openEntry(int index)
    signal removeFromRecent(int index)
    signal removeFromCollection(int index)
    signal clearRecent()
    signal create()

    readonly property bool recent: root.sectionRaw === "recent"
    readonly property bool collection: root.sectionRaw === "collection"
    readonly property real cardWidth: MediaLayout.cardWidth(root.width)

    Component.onCompleted: if (root.rows.count === 0) root.list.startReload()

    function showMenu(item, index) {
        entryMenu.index = index
        entryMenu.popup(item, item.width / 2, item.height / 2)
    }

    MediaEntryMenu {
        id: entryMenu
        objectName: root.library + "EntryMenu"
        sectionRaw: root.sectionRaw
        uncollectText: root.uncollectText
        onActivate: (index) => root.activate(index)
        onOpenEntry: (index) => root.openEntry(index)
        onRemoveFromRecent: (index) => root.removeFromRecent(index)
        onRemoveFromCollection: (index) => root.removeFromCollection(index)
    }

    Rectangle { anchors.fill: parent; color: Colors.surface }

    RowLayout {
        id: header
        objectName: root.library + "FullListHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56
        spacing: 10

        AbstractButton {
            id: back
            objectName: root.library + "FullListBack"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回")
            onClicked: root.back()
            background: Rectangle { color: "transparent"; radius: 4; border.width: back.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
        }
        Text {
            objectName: root.library + "FullListTitle"
            text: qsTr(root.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: root.library + "FullListTotal"
            text: root.list.totalText
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
        }
        BusyIndicator {
            visible: root.list.isLoading
            running: visible
            implicitWidth: 20
            implicitHeight: 20
        }
        Item { Layout.fillWidth: true }

        AbstractButton {
            id: clearButton
            objectName: root.library + "ClearRecent"
            visible: root.recent
            enabled: root.rows.count > 0
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清空记录")
            onClicked: root.clearRecent()
            background: Rectangle { color: "transparent"; radius: 4; border.width: clearButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Row {
                spacing: 4
                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_delete"; size: 14; color: Colors.red }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("清空记录"); color: Colors.dangerText; FontScaled.size: 12 }
            }
        }
        AbstractButton {
            id: createButton
            objectName: root.library + "FullListCreate"
            visible: root.collection
            implicitHeight: 32
            leftPadding: 14
            rightPadding: 14
            Accessible.role: Accessible.Button
            Accessible.name: qsTr(root.createText)
            onClicked: root.create()
            background: Rectangle { radius: 8; color: Colors.accentFill; border.width: createButton.visualFocus ? 2 : 0; border.color: Colors.white }
            contentItem: Row {
                spacing: 6
                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_add_folder"; size: 15; color: Colors.white }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr(root.createText); color: Colors.white; font.weight: Font.Medium; FontScaled.size: 12 }
            }
        }
        ComboBox {
            id: order
            objectName: root.library + "AddedOrder"
            visible: root.sectionRaw === "added"
            model: [qsTr("添加时间 新→旧"), qsTr("添加时间 旧→新")]
            currentIndex: root.list.asc ? 1 : 0
            onActivated: (index) => root.list.asc = index === 1
            Accessible.name: qsTr("排序")
            FontScaled.size: 12
            implicitContentWidthPolicy: ComboBox.WidestText
        }
        PickerViewModeSwitch {
            objectName: root.library + "FullListMode"
            grid: root.isGrid
            onChosen: (grid) => root.isGrid = grid
        }
    }
    Rectangle { id: divider; anchors.top: header.bottom; width: parent.width; height: 1; color: Colors.divider }

    Item {
        id: area
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ListenErrorState {
            objectName: root.library + "FullListError"
            anchors.fill: parent
            visible: root.list.hasError && root.rows.count === 0
            message: root.list.errorMessage
            symbolSize: 40
            retryShown: true
            onRetry: root.list.startReload()
        }
        Text {
            objectName: root.library + "FullListEmpty"
            anchors.centerIn: parent
            visible: !root.list.hasError && root.rows.count === 0 && !root.list.isLoading
            text: qsTr("暂无内容")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        GridView {
            id: grid
            objectName: root.library + "FullListGrid"
            anchors.fill: parent
            visible: root.isGrid && root.rows.count > 0
            leftMargin: 20
            rightMargin: 20
            topMargin: 20
            bottomMargin: 20
            clip: true
            cellWidth: root.cardWidth + 16
            cellHeight: root.cardWidth * 4 / 3 + 4 + AppFontScale.scaledSize(13, AppFontScale.level) * 2.9
                        + AppFontScale.scaledSize(12, AppFontScale.level) * 1.5 + 2 + 18
            model: root.isGrid ? root.rows : null
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                // qmllint disable unqualified
                width: grid.width - 40
                height: root.list.loadingMore ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; visible: root.list.loadingMore; running: visible; width: 20; height: 20 }
            }
            delegate: MediaGridCard {
                id: cell
                library: root.library
                required property int index
                required property string title
                required property string subtitle
                required property string durationText
                required property url coverUrl
                objectName: root.library + "FullListCell_" + index
                cardWidth: root.cardWidth
                coverSource: cell.coverUrl
                isCollection: root.collection
                duration: cell.durationText
                heading: cell.title
                caption: cell.subtitle
                onClicked: root.activate(cell.index)
                onMenuRequested: root.showMenu(cell, cell.index)
                Component.onCompleted: root.list.loadMoreIfNeeded(cell.index)
                GridView.onPooled: cell.visible = false
                GridView.onReused: { cell.visible = true; root.list.loadMoreIfNeeded(cell.index) }
            }
                // qmllint enable unqualified
        }

        ListView {
            id: listView
            objectName: root.library + "FullListList"
            anchors.fill: parent
            visible: !root.isGrid && root.rows.count > 0
            leftMargin: 12
            rightMargin: 12
            topMargin: 8
            clip: true
            model: root.isGrid ? null : root.rows
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                // qmllint disable deferred-property-id unqualified
                width: listView.width - 24
                height: root.list.loadingMore ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; visible: root.list.loadingMore; running: visible; width: 20; height: 20 }
            }
            delegate: Column {
                id: entry
                required property int index
                required property string title
                required property string subtitle
                required property url coverUrl
                required property string dayHeader
                width: listView.width - 24
                Component.onCompleted: root.list.loadMoreIfNeeded(entry.index)

                Text {
                    objectName: root.library + "FullListDay_" + entry.index
                    visible: entry.dayHeader.length > 0
                    width: parent.width
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: entry.index === 0 ? 8 : 18
                    bottomPadding: 6
                    text: entry.dayHeader
                    color: Colors.textSecondaryReadable
                    font.weight: Font.DemiBold
                    FontScaled.size: 14
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: row
                    readonly property bool hoveredRow: root.hoveredRow === entry.index
                    objectName: root.library + "FullListRow_" + entry.index
                    width: parent.width
                    height: 61
                    hoverEnabled: true
                    padding: 0
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.title
                    onHoveredChanged: root.hoveredRow = row.hovered ? entry.index : MediaListRules.hoverAfterLeaving(root.hoveredRow, entry.index)
                    onClicked: root.activate(entry.index)
                    Keys.onMenuPressed: root.showMenu(row, entry.index)
                    TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.showMenu(row, entry.index) }
                    background: Rectangle {
                        color: row.hovered ? Colors.hoverFill : "transparent"
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.divider }
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        MediaSquareCover {
                            library: root.library
                            Layout.leftMargin: 8
                            size: 44
                            coverUrl: root.listShowsCover ? entry.coverUrl : ""
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                width: parent.width
                                text: entry.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Colors.textPrimary
                                FontScaled.size: 13
                                AppHelp { text: entry.title }
                            }
                            Text {
                                width: parent.width
                                text: entry.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Colors.textSecondaryReadable
                                FontScaled.size: 11
                            }
                        }
                        AbstractButton {
                            id: playButton
                            objectName: root.library + "RowPlay"
                            visible: root.recent
                            implicitWidth: 28
                            implicitHeight: 28
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("播放")
                            onClicked: root.activate(entry.index)
                            AppHelp { text: qsTr("播放") }
                            background: Rectangle { color: "transparent"; radius: 6; border.width: playButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_play"; size: 18; color: Colors.accent } }
                        }
                        AbstractButton {
                            id: deleteButton
                            objectName: root.library + "RowDelete"
                            Layout.rightMargin: 8
                            visible: root.recent
                            enabled: row.hoveredRow || deleteButton.activeFocus
                            opacity: enabled ? 1 : 0
                            implicitWidth: 28
                            implicitHeight: 28
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("删除记录")
                            onClicked: root.removeFromRecent(entry.index)
                            AppHelp { text: qsTr("删除记录") }
                            background: Rectangle { color: "transparent"; radius: 6; border.width: deleteButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_delete"; size: 15; color: Colors.red } }
                        }
                    }
                }
            }
                // qmllint enable deferred-property-id unqualified
        }
    }
}
