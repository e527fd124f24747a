import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Delegates, inline components and the screens made on showing read this file's ids, which the
// linter does not follow.
// qmllint disable unqualified deferred-property-id

// `WatchShelfView`: the video library's home (我看). One of four screens shows in its place: a
// detail page, a section's full list, the search results or the home proper, whose header bar
// (the add button and its menu, the tabs, the search field, refresh and the cover switch) stands
// over the section rows or a browse tab. What shows and every rule are WatchShelfScreen's.
Item {
    id: root

    required property WatchShelfViewModel model
    readonly property WatchShelfScreen screen: screen_

    implicitWidth: 1060
    implicitHeight: 680

    WatchShelfScreen {
        id: screen_
        model: root.model
        view: root
    }

    Rectangle { anchors.fill: parent; color: Colors.surface }

    // Each screen is made anew for every model it is given: a new entry, section or keyword
    // starts a page of its own.
    Repeater {
        model: screen_.screen === "detail" && screen_.detailModel ? [screen_.detailModel] : []
        delegate: WatchDetailView {
            required property WatchDetailViewModel modelData
            objectName: "watchDetailScreen"
            width: root.width
            height: root.height
            model: modelData
            onBack: screen_.closeDetail()
            onEntryChanged: screen_.reloadShelves()
        }
    }
    Repeater {
        model: screen_.screen === "fullList" && screen_.fullListModel ? [screen_.fullListModel] : []
        delegate: WatchFullListView {
            required property WatchFullListViewModel modelData
            objectName: "watchFullListScreen"
            width: root.width
            height: root.height
            model: modelData
            screen: screen_
        }
    }
    Repeater {
        model: screen_.screen === "search" && screen_.searchModel ? [screen_.searchModel] : []
        delegate: WatchSearchResultsView {
            required property WatchSearchViewModel modelData
            objectName: "watchSearchScreen"
            width: root.width
            height: root.height
            model: modelData
            onBack: screen_.closeSearch()
            onOpenDetail: (index) => screen_.openSearchResult(index)
        }
    }

    Item {
        id: home
        objectName: "watchHome"
        anchors.fill: parent
        visible: screen_.screen === "home"

        RowLayout {
            id: topBar
            objectName: "watchTopBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: 56
            spacing: 4

            Rectangle {
                objectName: "watchAddGroup"
                Layout.rightMargin: 10
                implicitWidth: addRow.implicitWidth
                implicitHeight: 32
                radius: 8
                color: Colors.accent
                Row {
                    id: addRow
                    height: parent.height
                    AbstractButton {
                        id: addFiles
                        objectName: "watchAddFiles"
                        height: 32
                        leftPadding: 14
                        rightPadding: 10
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("添加文件")
                        onClicked: screen_.startAddFiles()
                        background: Rectangle { color: "transparent"; radius: 8; border.width: addFiles.visualFocus ? 2 : 0; border.color: Colors.white }
                        contentItem: Row {
                            spacing: 6
                            ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_add"; size: 15; color: Colors.white }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("添加文件"); color: Colors.white; font.weight: Font.Medium; FontScaled.size: 12 }
                        }
                    }
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 16; color: Qt.rgba(1, 1, 1, 0.35) }
                    AbstractButton {
                        id: addMenuButton
                        objectName: "watchAddMenuButton"
                        height: 32
                        leftPadding: 9
                        rightPadding: 9
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("添加菜单")
                        onClicked: screen_.showAddMenu = !screen_.showAddMenu
                        background: Rectangle { color: "transparent"; radius: 8; border.width: addMenuButton.visualFocus ? 2 : 0; border.color: Colors.white }
                        contentItem: Item {
                            implicitWidth: 12
                            implicitHeight: 12
                            ClientIcon { anchors.centerIn: parent; asset: "client_arrow_down"; size: 12; color: Colors.white }
                        }
                        ListenMenuPopup {
                            objectName: "watchAddMenu"
                            y: addMenuButton.height + 6
                            width: 170
                            shown: screen_.showAddMenu
                            onDismissed: screen_.showAddMenu = false
                            ListenMenuRow {
                                objectName: "watchAddMenuFiles"
                                asset: "client_add"
                                title: qsTr("添加文件")
                                onClicked: screen_.startAddFiles()
                            }
                            ListenMenuRow {
                                objectName: "watchAddMenuCreate"
                                asset: "client_add_folder"
                                title: qsTr("新建合集")
                                onClicked: screen_.showCreate = true
                            }
                        }
                    }
                }
            }
            Repeater {
                model: screen_.tabs
                delegate: AbstractButton {
                    id: tabButton
                    required property string modelData
                    readonly property bool chosen: screen_.tab === modelData
                    objectName: "watchTab_" + modelData
                    Layout.preferredHeight: 56
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 6
                    rightPadding: 6
                    Accessible.role: Accessible.PageTab
                    Accessible.name: qsTr(modelData)
                    Accessible.checked: tabButton.chosen
                    onClicked: screen_.tab = modelData
                    background: Item {
                        Rectangle { anchors.fill: parent; anchors.margins: 8; color: "transparent"; radius: 4; border.width: tabButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        Rectangle {
                            visible: tabButton.chosen
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 10
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: parent.width - 12
                            height: 2
                            color: Colors.accent
                        }
                    }
                    contentItem: Text {
                        text: qsTr(tabButton.modelData)
                        verticalAlignment: Text.AlignVCenter
                        color: tabButton.chosen ? Colors.accent : Colors.textSecondary
                        font.weight: tabButton.chosen ? Font.DemiBold : Font.Normal
                        FontScaled.size: 14
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "watchSearchBox"
                Layout.preferredWidth: 200
                Layout.preferredHeight: 32
                Layout.rightMargin: 6
                radius: 16
                color: Colors.cardBackground
                border.width: searchField.activeFocus ? 1 : 0
                border.color: Colors.accentMuted
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    SystemSymbol { name: "magnifyingglass"; size: AppFontScale.scaledSize(13, AppFontScale.level); color: Colors.iconTertiary }
                    TextField {
                        id: searchField
                        objectName: "watchSearchField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("搜索视频")
                        placeholderTextColor: Colors.iconTertiary
                        color: Colors.textPrimary
                        text: screen_.searchText
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                        FontScaled.size: 13
                        Accessible.name: qsTr("搜索视频")
                        onTextEdited: screen_.searchText = text
                        onAccepted: screen_.submitSearch()
                    }
                    AbstractButton {
                        id: clearSearch
                        objectName: "watchClearSearch"
                        visible: screen_.searchText.length > 0
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清空")
                        onClicked: screen_.clearSearch()
                        AppHelp { text: qsTr("清空") }
                        contentItem: SystemSymbol { name: "xmark.circle.fill"; size: AppFontScale.scaledSize(13, AppFontScale.level); color: Colors.iconTertiary }
                        background: Rectangle { color: "transparent"; radius: 8; border.width: clearSearch.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                    }
                }
            }
            IconButton {
                objectName: "watchRefresh"
                asset: "client_refresh"
                accessibleName: qsTr("刷新")
                isLoading: root.model.isLoading
                onClicked: screen_.refresh()
                AppHelp { text: qsTr("刷新") }
            }
            IconButton {
                id: moreButton
                objectName: "watchMore"
                asset: "client_more"
                accessibleName: qsTr("更多")
                active: screen_.showMorePanel
                onClicked: screen_.showMorePanel = !screen_.showMorePanel
                AppHelp { text: qsTr("更多") }
                ListenMenuPopup {
                    objectName: "watchMorePanel"
                    x: moreButton.width - width
                    y: moreButton.height + 6
                    width: 200
                    shown: screen_.showMorePanel
                    onDismissed: screen_.showMorePanel = false
                    Item {
                        width: 200
                        implicitHeight: coverLine.implicitHeight + 18
                        RowLayout {
                            id: coverLine
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            spacing: 10
                            Item {
                                implicitWidth: 18
                                implicitHeight: 16
                                ClientIcon { anchors.centerIn: parent; asset: "client_display"; size: 16; color: Colors.textSecondary }
                            }
                            Text { text: qsTr("显示封面"); color: Colors.textPrimary; FontScaled.size: 13 }
                            Item { Layout.fillWidth: true }
                            SwitchToggle {
                                objectName: "watchShowCover"
                                name: qsTr("显示封面")
                                tint: Colors.accent
                                on: screen_.homeShowCover
                                onFlipped: (on) => screen_.homeShowCover = on
                            }
                        }
                    }
                }
            }
        }
        Rectangle { id: topDivider; anchors.top: topBar.bottom; width: parent.width; height: 1; color: Colors.divider }

        Item {
            id: content
            anchors.top: topDivider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            WatchShelves {
                anchors.fill: parent
                visible: screen_.tab === "首页"
                screen: screen_
            }
            Repeater {
                model: screen_.tab !== "首页" && screen_.filterModel ? [screen_.filterModel] : []
                delegate: WatchFilterView {
                    required property WatchFilterViewModel modelData
                    objectName: "watchBrowsePage"
                    width: content.width
                    height: content.height
                    model: modelData
                    showCover: screen_.homeShowCover
                    onOpenDetail: (index) => screen_.openFilterResult(index)
                }
            }
        }
    }

    PlaceholderSheet {
        objectName: "watchCreateSheet"
        open_: screen_.showCreate
        title: qsTr("新建合集")
        onClosed_: screen_.showCreate = false
    }
}
