import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// A media library's home, shared by both libraries. One of four screens shows in its place: a
// detail page, a section's full list, the search results or the home proper, whose header bar
// (the add button and its menu, the tabs, the search field, refresh and the cover switch) stands
// over the shelves or a browse tab. What shows and every rule are the screen's; the library
// gives its own pages, texts and the prefix of the parts' names.
Item {
    id: root

    // "listen" or "watch": the covers, the arrows' grey and the names of the parts.
    required property string library
    required property MediaShelfScreen screen
    // The add menu's second row, the search field's prompt, the empty home's two lines.
    required property string createTitle
    required property string searchPrompt
    required property string emptyTitle
    required property string emptyLine
    // The library's pages, each made over the model it is given as `modelData`.
    required property Component detailPage
    required property Component fullListPage
    required property Component searchPage
    required property Component browsePage

    implicitWidth: 1060
    implicitHeight: 680

    Rectangle { anchors.fill: parent; color: Colors.surface }

    // Each screen is made anew for every model it is given: a new entry, section or keyword
    // starts a page of its own.
    Repeater {
        model: root.screen.screen === "detail" && root.screen.pageModel ? [root.screen.pageModel] : []
        delegate: root.detailPage
    }
    Repeater {
        model: root.screen.screen === "fullList" && root.screen.pageModel ? [root.screen.pageModel] : []
        delegate: root.fullListPage
    }
    Repeater {
        model: root.screen.screen === "search" && root.screen.pageModel ? [root.screen.pageModel] : []
        delegate: root.searchPage
    }

    Item {
        id: home
        objectName: root.library + "Home"
        anchors.fill: parent
        visible: root.screen.screen === "home"

        RowLayout {
            id: topBar
            objectName: root.library + "TopBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: 56
            spacing: 4

            Rectangle {
                objectName: root.library + "AddGroup"
                Layout.rightMargin: 10
                implicitWidth: addRow.implicitWidth
                implicitHeight: 32
                radius: 8
                color: Colors.accentFill
                Row {
                    id: addRow
                    height: parent.height
                    AbstractButton {
                        id: addFiles
                        objectName: root.library + "AddFiles"
                        height: 32
                        leftPadding: 14
                        rightPadding: 10
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("添加文件")
                        onClicked: root.screen.startAddFiles()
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
                        objectName: root.library + "AddMenuButton"
                        height: 32
                        leftPadding: 9
                        rightPadding: 9
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("添加菜单")
                        onClicked: root.screen.showAddMenu = !root.screen.showAddMenu
                        background: Rectangle { color: "transparent"; radius: 8; border.width: addMenuButton.visualFocus ? 2 : 0; border.color: Colors.white }
                        contentItem: Item {
                            implicitWidth: 12
                            implicitHeight: 12
                            ClientIcon { anchors.centerIn: parent; asset: "client_arrow_down"; size: 12; color: Colors.white }
                        }
                        ListenMenuPopup {
                            objectName: root.library + "AddMenu"
                            y: addMenuButton.height + 6
                            width: 170
                            shown: root.screen.showAddMenu
                            onDismissed: root.screen.showAddMenu = false
                            ListenMenuRow {
                                objectName: root.library + "AddMenuFiles"
                                asset: "client_add"
                                title: qsTr("添加文件")
                                onClicked: root.screen.startAddFiles()
                            }
                            ListenMenuRow {
                                objectName: root.library + "AddMenuCreate"
                                asset: "client_add_folder"
                                title: root.createTitle
                                onClicked: root.screen.showCreate = true
                            }
                        }
                    }
                }
            }
            // The tabs in a Row of their own, spaced as the bar spaces its parts, each as wide as the
            // bar would make it (its width up to the next whole pixel): a layout arranges items a
            // Repeater has remade only at its next polish, and fails on them when resized before it.
            Row {
                spacing: topBar.spacing
                Repeater {
                    model: root.screen.tabs
                    // qmllint disable unqualified
                    delegate: PlainTabButton {
                        id: tabButton
                        required property string modelData
                        readonly property bool chosen: root.screen.tab === modelData
                        objectName: root.library + "Tab_" + modelData
                        width: Math.ceil(implicitWidth)
                        height: 56
                        topPadding: 10
                        bottomPadding: 10
                        leftPadding: 6
                        rightPadding: 6
                        Accessible.role: Accessible.PageTab
                        Accessible.name: qsTr(modelData)
                        Accessible.checked: tabButton.chosen
                        onClicked: root.screen.tab = modelData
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
                            color: tabButton.chosen ? Colors.accentText : Colors.textSecondaryReadable
                            font.weight: tabButton.chosen ? Font.DemiBold : Font.Normal
                            FontScaled.size: 14
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: root.library + "SearchBox"
                Layout.preferredWidth: 200
                Layout.preferredHeight: 32
                Layout.rightMargin: 6
                radius: 16
                color: Colors.hoverFill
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
                        objectName: root.library + "SearchField"
                        Layout.fillWidth: true
                        placeholderText: root.searchPrompt
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        text: root.screen.searchText
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                        FontScaled.size: 13
                        Accessible.name: root.searchPrompt
                        onTextEdited: root.screen.searchText = text
                        onAccepted: root.screen.submitSearch()
                    }
                    AbstractButton {
                        id: clearSearch
                        objectName: root.library + "ClearSearch"
                        visible: root.screen.searchText.length > 0
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清空")
                        onClicked: root.screen.clearSearch()
                        AppHelp { text: qsTr("清空") }
                        contentItem: SystemSymbol { name: "xmark.circle.fill"; size: AppFontScale.scaledSize(13, AppFontScale.level); color: Colors.iconTertiary }
                        background: Rectangle { color: "transparent"; radius: 8; border.width: clearSearch.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                    }
                }
            }
            IconButton {
                objectName: root.library + "Refresh"
                asset: "client_refresh"
                accessibleName: qsTr("刷新")
                isLoading: root.screen.shelfModel !== null && root.screen.shelfModel.isLoading
                onClicked: root.screen.refresh()
                AppHelp { text: qsTr("刷新") }
            }
            IconButton {
                id: moreButton
                objectName: root.library + "More"
                asset: "client_more"
                accessibleName: qsTr("更多")
                active: root.screen.showMorePanel
                onClicked: root.screen.showMorePanel = !root.screen.showMorePanel
                AppHelp { text: qsTr("更多") }
                ListenMenuPopup {
                    objectName: root.library + "MorePanel"
                    x: moreButton.width - width
                    y: moreButton.height + 6
                    width: 200
                    shown: root.screen.showMorePanel
                    onDismissed: root.screen.showMorePanel = false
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
                                objectName: root.library + "ShowCover"
                                name: qsTr("显示封面")
                                tint: Colors.accent
                                on: root.screen.homeShowCover
                                onFlipped: (on) => root.screen.homeShowCover = on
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

            MediaShelves {
                anchors.fill: parent
                visible: root.screen.tab === "首页"
                library: root.library
                screen: root.screen
                emptyTitle: root.emptyTitle
                emptyLine: root.emptyLine
            }
            Repeater {
                model: root.screen.tab !== "首页" && root.screen.browseModel ? [root.screen.browseModel] : []
                delegate: root.browsePage
            }
        }
    }
}
