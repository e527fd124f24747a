import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Delegates read this file's ids, which the linter does not follow.
// qmllint disable unqualified deferred-property-id

// `ListenFullListView`: every entry of one shelf section, as a grid of cards or a list of rows,
// loaded page by page as the last one comes into view; the header holds the section's control
// (clearing the recent list, a new playlist, the order of the added list). Actions and their
// alerts go through the screen.
Item {
    id: root

    required property ListenFullListViewModel model
    required property ListenShelfScreen screen
    property bool isGrid: true
    // The list row under the pointer (its delete button shows), or none.
    property var hoveredRow: null

    readonly property bool recent: root.model.sectionRaw === "recent"
    readonly property bool collection: root.model.sectionRaw === "collection"
    readonly property int columns: MediaLayout.columnCount(root.width)
    readonly property real cardWidth: MediaLayout.cardWidth(root.width)

    Component.onCompleted: if (root.model.rows.count === 0) root.model.startReload()

    function showMenu(item, index) {
        entryMenu.index = index
        entryMenu.popup(item, item.width / 2, item.height / 2)
    }

    ListenEntryMenu {
        id: entryMenu
        objectName: "listenEntryMenu"
        screen: root.screen
        sectionRaw: root.model.sectionRaw
    }

    Rectangle { anchors.fill: parent; color: Colors.surface }

    RowLayout {
        id: header
        objectName: "listenFullListHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56
        spacing: 10

        AbstractButton {
            id: back
            objectName: "listenFullListBack"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回")
            onClicked: root.screen.closeFullList()
            background: Rectangle { color: "transparent"; radius: 4; border.width: back.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
        }
        Text {
            objectName: "listenFullListTitle"
            text: qsTr(root.model.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "listenFullListTotal"
            text: root.model.totalText
            color: Colors.textSecondary
            FontScaled.size: 13
        }
        BusyIndicator {
            visible: root.model.isLoading
            running: visible
            implicitWidth: 20
            implicitHeight: 20
        }
        Item { Layout.fillWidth: true }

        AbstractButton {
            id: clearButton
            objectName: "listenClearRecent"
            visible: root.recent
            enabled: root.model.rows.count > 0
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清空记录")
            onClicked: root.screen.confirmClearRecent()
            background: Rectangle { color: "transparent"; radius: 4; border.width: clearButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Row {
                spacing: 4
                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_delete"; size: 14; color: Colors.red }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("清空记录"); color: Colors.red; FontScaled.size: 12 }
            }
        }
        AbstractButton {
            id: createButton
            objectName: "listenFullListCreate"
            visible: root.collection
            implicitHeight: 32
            leftPadding: 14
            rightPadding: 14
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("新建听单")
            onClicked: root.screen.showCreate = true
            background: Rectangle { radius: 8; color: Colors.accent; border.width: createButton.visualFocus ? 2 : 0; border.color: Colors.white }
            contentItem: Row {
                spacing: 6
                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_add_folder"; size: 15; color: Colors.white }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("新建听单"); color: Colors.white; font.weight: Font.Medium; FontScaled.size: 12 }
            }
        }
        ComboBox {
            id: order
            objectName: "listenAddedOrder"
            visible: root.model.sectionRaw === "added"
            model: [qsTr("添加时间 新→旧"), qsTr("添加时间 旧→新")]
            currentIndex: root.model.asc ? 1 : 0
            onActivated: (index) => root.model.asc = index === 1
            Accessible.name: qsTr("排序")
            FontScaled.size: 12
            implicitContentWidthPolicy: ComboBox.WidestText
        }
        PickerViewModeSwitch {
            objectName: "listenFullListMode"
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
            objectName: "listenFullListError"
            anchors.fill: parent
            visible: root.model.hasError && root.model.rows.count === 0
            message: root.model.errorMessage
            symbolSize: 40
            retryShown: true
            onRetry: root.model.startReload()
        }
        Text {
            objectName: "listenFullListEmpty"
            anchors.centerIn: parent
            visible: !root.model.hasError && root.model.rows.count === 0 && !root.model.isLoading
            text: qsTr("暂无内容")
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        GridView {
            id: grid
            objectName: "listenFullListGrid"
            anchors.fill: parent
            visible: root.isGrid && root.model.rows.count > 0
            leftMargin: 20
            rightMargin: 20
            topMargin: 20
            bottomMargin: 20
            clip: true
            cellWidth: root.cardWidth + 16
            cellHeight: root.cardWidth * 4 / 3 + 4 + AppFontScale.scaledSize(13, AppFontScale.level) * 2.9
                        + AppFontScale.scaledSize(12, AppFontScale.level) * 1.5 + 2 + 18
            model: root.isGrid ? root.model.rows : null
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                width: grid.width - 40
                height: root.model.loadingMore ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; visible: root.model.loadingMore; running: visible; width: 20; height: 20 }
            }
            delegate: MediaGridCard {
                id: cell
                library: "listen"
                required property int index
                required property string title
                required property string subtitle
                required property string durationText
                required property url coverUrl
                objectName: "listenFullListCell_" + index
                cardWidth: root.cardWidth
                coverSource: cell.coverUrl
                isCollection: root.collection
                duration: cell.durationText
                heading: cell.title
                caption: cell.subtitle
                onClicked: root.screen.activateInFullList(cell.index)
                onMenuRequested: root.showMenu(cell, cell.index)
                Component.onCompleted: root.model.loadMoreIfNeeded(cell.index)
                GridView.onReused: root.model.loadMoreIfNeeded(cell.index)
            }
        }

        ListView {
            id: list
            objectName: "listenFullListList"
            anchors.fill: parent
            visible: !root.isGrid && root.model.rows.count > 0
            leftMargin: 12
            rightMargin: 12
            topMargin: 8
            clip: true
            model: root.isGrid ? null : root.model.rows
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                width: list.width - 24
                height: root.model.loadingMore ? 44 : 0
                BusyIndicator { anchors.centerIn: parent; visible: root.model.loadingMore; running: visible; width: 20; height: 20 }
            }
            delegate: AbstractButton {
                id: row
                required property int index
                required property string title
                required property string subtitle
                required property url coverUrl
                readonly property bool hoveredRow: root.hoveredRow === row.index
                objectName: "listenFullListRow_" + index
                width: ListView.view.width - 24
                height: 61
                hoverEnabled: true
                padding: 0
                Accessible.role: Accessible.Button
                Accessible.name: row.title
                onHoveredChanged: root.hoveredRow = row.hovered ? row.index : root.screen.hoverAfterLeaving(root.hoveredRow, row.index)
                onClicked: root.screen.activateInFullList(row.index)
                Keys.onMenuPressed: root.showMenu(row, row.index)
                Component.onCompleted: root.model.loadMoreIfNeeded(row.index)
                TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.showMenu(row, row.index) }
                background: Rectangle {
                    color: row.hovered ? Colors.hoverFill : "transparent"
                    border.width: row.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.divider }
                }
                contentItem: RowLayout {
                    spacing: 12
                    MediaSquareCover {
                        library: "listen"
                        Layout.leftMargin: 8
                        size: 44
                        coverUrl: root.screen.homeShowCover ? row.coverUrl : ""
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            width: parent.width
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.textPrimary
                            FontScaled.size: 13
                            AppHelp { text: row.title }
                        }
                        Text {
                            width: parent.width
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.textSecondary
                            FontScaled.size: 11
                        }
                    }
                    AbstractButton {
                        id: playButton
                        objectName: "listenRowPlay"
                        visible: root.recent
                        implicitWidth: 28
                        implicitHeight: 28
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("播放")
                        onClicked: root.screen.activateInFullList(row.index)
                        AppHelp { text: qsTr("播放") }
                        background: Rectangle { color: "transparent"; radius: 6; border.width: playButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_play"; size: 18; color: Colors.accent } }
                    }
                    AbstractButton {
                        id: deleteButton
                        objectName: "listenRowDelete"
                        Layout.rightMargin: 8
                        visible: root.recent
                        enabled: row.hoveredRow || deleteButton.activeFocus
                        opacity: enabled ? 1 : 0
                        implicitWidth: 28
                        implicitHeight: 28
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("删除记录")
                        onClicked: root.screen.removeFromRecent(row.index)
                        AppHelp { text: qsTr("删除记录") }
                        background: Rectangle { color: "transparent"; radius: 6; border.width: deleteButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_delete"; size: 15; color: Colors.red } }
                    }
                }
            }
        }
    }
}
