import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `WatchDetailView`: the page of one entry of the video library in the home's place: the header
// (back, title, loading, "更多" with its panel), the entry's information (the 3:4 cover that
// plays everything, title, facts, types, description, people, ratings, extra information), the
// tabs with the files as list, grid or numbers in pages of 50 and the related entries, and the
// action bar once the entry has loaded. Its rules, sheets and confirmations live in
// WatchDetailPage; `entryChanged` tells the home its lists are to reload, `openDetail` asks for
// a related entry's page.
Item {
    id: root

    required property WatchDetailViewModel model

    signal back()
    signal entryChanged()
    signal openDetail(int index)

    property bool showMorePanel: false
    property bool descExpanded: false
    property bool peopleExpanded: false

    readonly property WatchDetailPage page: page_

    objectName: "watchDetailView"

    WatchDetailPage {
        id: page_
        model: root.model
        view: root
        onBack: root.back()
        onEntryChanged: root.entryChanged()
    }

    Component.onCompleted: page_.reload(false)

    Rectangle { anchors.fill: parent; color: Colors.windowBackground }

    // A bordered button of the action bar: its icon and title in its tint.
    component ActionButton: AbstractButton {
        id: action
        required property string title
        // A picture of the program's images, or else a client icon.
        property string image: ""
        property string asset: ""
        property color tint: Colors.accent
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        Accessible.role: Accessible.Button
        Accessible.name: action.title
        background: Rectangle {
            radius: 6
            color: action.down ? Colors.hoverFill : (action.hovered ? Colors.subtleFill : Colors.surface)
            border.width: action.visualFocus ? 2 : 1
            border.color: action.visualFocus ? Colors.accentMuted : Colors.border
        }
        contentItem: Row {
            spacing: 5
            opacity: action.enabled ? 1 : 0.4
            WatchIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: action.image.length > 0
                name: action.image
                size: AppFontScale.scaledSize(14, AppFontScale.level)
                color: action.tint
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: action.image.length === 0 && action.asset.length > 0
                visible: active
                // qmllint disable unqualified
                sourceComponent: ClientIcon {
                    asset: action.asset
                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                    color: action.tint
                }
                // qmllint enable unqualified
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: action.title; color: Colors.readableText(action.tint, Colors.scheme); FontScaled.size: 13 }
        }
    }

    component IconButton_: AbstractButton {
        id: iconButton
        required property string asset
        required property string tip
        // The name a screen reader says: the tooltip unless told (a row's buttons add the file).
        property string spokenName: tip
        property real iconSize: 15
        property color tint: Colors.textSecondary
        property bool current: false
        implicitWidth: 26
        implicitHeight: 22
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: iconButton.spokenName
        background: Rectangle {
            radius: 5
            color: iconButton.current ? Colors.surface : (iconButton.hovered ? Colors.hoverFill : "transparent")
            border.width: iconButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: iconButton.asset
                size: AppFontScale.scaledSize(iconButton.iconSize, AppFontScale.level)
                color: iconButton.current ? Colors.accent : iconButton.tint
                opacity: iconButton.enabled ? 1 : 0.4
            }
        }
        AppHelp { text: iconButton.tip }
    }

    // qmllint disable unqualified
    component FileMenu: Menu {
        id: fileMenu
        objectName: "watchDetailFileMenu"
        property var row: ({})
        MenuItem { text: qsTr("播放"); onTriggered: page_.play(fileMenu.row.index) }
        MenuItem { text: qsTr("下载"); enabled: fileMenu.row.canDownload === true; onTriggered: page_.download(fileMenu.row.index) }
        MenuSeparator {}
        MenuItem { text: qsTr("上移"); enabled: fileMenu.row.canMoveUp === true; onTriggered: page_.moveFile(fileMenu.row.index, -1) }
        MenuItem { text: qsTr("下移"); enabled: fileMenu.row.canMoveDown === true; onTriggered: page_.moveFile(fileMenu.row.index, 1) }
        MenuSeparator {}
        MenuItem {
            text: qsTr("移出合集")
            onTriggered: page_.confirmRemoveFile(fileMenu.row.index)
            contentItem: Text { text: qsTr("移出合集"); color: Colors.dangerText; FontScaled.size: 13 }
        }
    }
    // qmllint enable unqualified
    FileMenu { id: fileMenu }
    function openFileMenu(row) {
        fileMenu.row = row
        fileMenu.popup()
    }

    // qmllint disable unqualified
    component ChildMenu: Menu {
        id: childMenu
        objectName: "watchDetailChildMenu"
        property int index: -1
        MenuItem { text: qsTr("打开"); onTriggered: root.openDetail(childMenu.index) }
        MenuItem {
            text: qsTr("移除关联")
            onTriggered: page_.removeChild(childMenu.index)
            contentItem: Text { text: qsTr("移除关联"); color: Colors.dangerText; FontScaled.size: 13 }
        }
    }
    // qmllint enable unqualified
    ChildMenu { id: childMenu }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 10

            AbstractButton {
                id: backButton
                objectName: "watchDetailBack"
                implicitWidth: 28
                implicitHeight: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("返回")
                onClicked: root.back()
                background: Rectangle {
                    radius: 6
                    color: backButton.hovered ? Colors.hoverFill : "transparent"
                    border.width: backButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: AppFontScale.scaledSize(16, AppFontScale.level); color: Colors.textPrimary } }
            }
            Text {
                objectName: "watchDetailTopTitle"
                // One line, as long as the title unless the bar is short of room.
                Layout.preferredWidth: Math.min(implicitWidth, Math.max(80, root.width - 320))
                text: page_.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BusyIndicator {
                objectName: "watchDetailLoading"
                // It keeps its place in the bar and shows only while the page loads: a
                // bar that laid it out only once it showed would draw it over the title first.
                opacity: page_.isLoading ? 1 : 0
                running: page_.isLoading
                scale: 0.6
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Accessible.name: qsTr("加载中…")
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: moreButton
                objectName: "watchDetailMore"
                enabled: page_.hasDetail
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("更多")
                onClicked: root.showMorePanel = !root.showMorePanel
                background: Rectangle {
                    radius: 7
                    color: root.showMorePanel ? Colors.accentTint : "transparent"
                    border.width: moreButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 4
                    opacity: moreButton.enabled ? 1 : 0.45
                    ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_more"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: root.showMorePanel ? Colors.accent : Colors.iconSecondary }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("更多"); color: root.showMorePanel ? Colors.accentText : Colors.iconSecondary; FontScaled.size: 13 }
                }
                Popup {
                    id: morePanel
                    objectName: "watchDetailMorePanel"
                    y: moreButton.height + 6
                    x: moreButton.width - width
                    width: 220
                    padding: 0
                    topPadding: 6
                    bottomPadding: 6
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    readonly property bool shown: root.showMorePanel
                    onShownChanged: shown ? open() : close()
                    onClosed: root.showMorePanel = false
                    background: Rectangle { radius: 10; color: Colors.surface; border.width: 1; border.color: Colors.border }
                    contentItem: Column { // qmllint disable deferred-property-id
                        WatchMoreMenuRow {
                            asset: "client_refresh"; title: qsTr("刷新")
                            onClicked: { root.showMorePanel = false; page_.reload(true) }
                        }
                        WatchMoreMenuRow {
                            asset: "client_cover_generation"; title: qsTr("生成封面")
                            onClicked: { root.showMorePanel = false; page_.generateCovers() }
                        }
                        WatchMoreMenuRow {
                            asset: "client_delete"; title: qsTr("删除合集"); tint: Colors.red
                            onClicked: { root.showMorePanel = false; page_.confirmDeleteEntry() }
                        }
                        Item { width: 220; height: 11; Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Colors.border } }
                        Item {
                            width: 220
                            implicitHeight: coverRow.implicitHeight + 14
                            RowLayout {
                                id: coverRow
                                anchors.fill: parent
                                anchors.leftMargin: 14
                                anchors.rightMargin: 14
                                spacing: 10
                                Item {
                                    implicitWidth: 18
                                    implicitHeight: 16
                                    ClientIcon { anchors.centerIn: parent; asset: "client_display"; size: AppFontScale.scaledSize(16, AppFontScale.level); color: Colors.textPrimary }
                                }
                                Text { text: qsTr("显示封面"); color: Colors.textPrimary; FontScaled.size: 13 }
                                Item { Layout.fillWidth: true }
                                SwitchToggle {
                                    objectName: "watchDetailShowCover"
                                    on: page_.showCover
                                    tint: Colors.accent
                                    name: qsTr("显示封面")
                                    onFlipped: page_.toggleShowCover()
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border }

        // ---- the failed first load
        ListenErrorState {
            objectName: "watchDetailError"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page_.hasError && !page_.hasDetail
            message: page_.errorMessage
            symbolSize: 40
            retryShown: true
            onRetry: page_.reload(false)
        }

        // ---- the entry
        FocusReveal { flickable: scroll }
        Flickable {
            id: scroll
            objectName: "watchDetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !(page_.hasError && !page_.hasDetail)
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: scroll.contentHeight > scroll.height }

            ColumnLayout {
                id: content
                x: 20
                y: 20
                width: scroll.width - 40
                spacing: 24

                // the entry's information
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 20
                    AbstractButton {
                        id: coverButton
                        objectName: "watchDetailCover"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 200
                        implicitHeight: 800 / 3
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("播放全部")
                        onClicked: page_.playAll()
                        background: Rectangle {
                            radius: 12
                            color: "transparent"
                            z: 1
                            border.width: coverButton.visualFocus ? 2 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Item { // qmllint disable deferred-property-id
                            CoverBackdrop {
                                anchors.fill: parent
                                radius: 12
                                fill: Qt.rgba(Colors.textTertiary.r, Colors.textTertiary.g, Colors.textTertiary.b, 0.12)
                                artwork: cover.hasImage ? "" : "my_watch_default_thumbnail_vertical_3_4"
                                symbol: cover.hasImage ? "" : "music.note"
                                symbolSize: AppFontScale.scaledSize(44, AppFontScale.level)
                                symbolColor: Colors.textSecondary
                            }
                            CachedThumbImage {
                                id: cover
                                objectName: "watchDetailCoverImage"
                                anchors.fill: parent
                                cornerRadius: 12
                                animates: true
                                url: page_.coverUrl
                                visible: page_.coverUrl != ""
                            }
                            Rectangle {
                                visible: page_.fileCount > 0
                                anchors.centerIn: parent
                                width: 54
                                height: 54
                                radius: 27
                                color: Qt.rgba(0, 0, 0, 0.45)
                                ClientIcon { anchors.centerIn: parent; asset: "client_play"; size: AppFontScale.scaledSize(22, AppFontScale.level); color: Colors.white }
                            }
                        }
                        AppHelp { text: qsTr("播放全部") }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        spacing: 14
                        Text {
                            objectName: "watchDetailTitle"
                            Layout.fillWidth: true
                            text: page_.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Colors.textPrimary
                            font.weight: Font.Bold
                            FontScaled.size: 22
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Flow {
                            objectName: "watchDetailFacts"
                            Layout.fillWidth: true
                            visible: page_.metaRows.length > 0
                            spacing: 22
                            Repeater {
                                model: page_.metaRows
                                // qmllint disable unqualified
                                delegate: Row {
                                    required property var modelData
                                    spacing: 6
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.label + qsTr("：") + modelData.value
                                    Text { text: modelData.label + qsTr("："); color: Colors.textTertiaryReadable; FontScaled.size: 13 }
                                    Text { text: modelData.value; textFormat: Text.PlainText; color: Colors.textPrimary; FontScaled.size: 13 }
                                }
                                // qmllint enable unqualified
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: page_.typeNames.length > 0
                            spacing: 8
                            Repeater {
                                model: page_.typeNames
                                delegate: Rectangle {
                                    required property string modelData
                                    width: typeText.implicitWidth + 24
                                    height: typeText.implicitHeight + 12
                                    radius: 6
                                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData
                                    Text { id: typeText; anchors.centerIn: parent; text: parent.modelData; textFormat: Text.PlainText; color: Colors.accentText; FontScaled.size: 13 }
                                }
                            }
                        }
                        MediaDetailDescription {
                            Layout.fillWidth: true
                            visible: page_.description.length > 0
                            text: page_.description
                            textName: "watchDetailDescription"
                            moreText: qsTr("查看更多")
                            toggleSize: 13
                            lineSpacing: 4
                            spacing: 6
                            expanded: root.descExpanded
                            onToggled: root.descExpanded = !root.descExpanded
                        }
                        MediaDetailPeople {
                            Layout.fillWidth: true
                            visible: page_.people.length > 0
                            people: page_.people
                            heading: qsTr("相关人员")
                            flowName: "watchDetailPeople"
                            toggleName: "watchDetailPeopleToggle"
                            chipRadius: 8
                            chipFill: Colors.cardBackground
                            roleInParentheses: true
                            roleSize: 12
                            roleColor: Colors.textSecondary
                            nameRoleSpacing: 4
                            spacing: 6
                            expanded: root.peopleExpanded
                            onToggled: root.peopleExpanded = !root.peopleExpanded
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: page_.ratingColumns.length > 0
                            spacing: 12
                            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border }
                            // The platforms side by side, going on to another line when the
                            // width does not hold them (English, a larger text size).
                            Flow {
                                objectName: "watchDetailRatings"
                                Layout.fillWidth: true
                                spacing: 30
                                Repeater {
                                    model: page_.ratingColumns
                                    // qmllint disable unqualified
                                    delegate: Column {
                                        required property var modelData
                                        spacing: 3
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: modelData.label + " " + modelData.score
                                        Text { text: modelData.label; textFormat: Text.PlainText; color: Colors.textSecondaryReadable; FontScaled.size: 12 }
                                        Text { text: modelData.score; color: Colors.orange; font.weight: Font.Bold; FontScaled.size: 22 }
                                    }
                                    // qmllint enable unqualified
                                }
                            }
                        }
                        Row {
                            visible: page_.extraTexts.length > 0
                            spacing: 14
                            Repeater {
                                model: page_.extraTexts
                                delegate: Text {
                                    required property string modelData
                                    text: modelData
                                    textFormat: Text.PlainText
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }

                // ---- tabs
                ColumnLayout {
                    id: tabs
                    readonly property bool showsFiles: page_.detailTab === "files"
                    Layout.fillWidth: true
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 28
                        spacing: 18
                        WatchDetailTabLabel {
                            objectName: "watchDetailFilesTab"
                            title: qsTr("关联文件")
                            count: page_.fileCount
                            selected: tabs.showsFiles
                            onClicked: page_.detailTab = "files"
                        }
                        WatchDetailTabLabel {
                            objectName: "watchDetailRelatedTab"
                            visible: page_.childCount > 0
                            title: qsTr("关联详情")
                            count: page_.childCount
                            selected: !tabs.showsFiles
                            onClicked: page_.detailTab = "related"
                        }
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            visible: tabs.showsFiles
                            implicitWidth: modes.implicitWidth + 4
                            implicitHeight: modes.implicitHeight + 4
                            radius: 7
                            color: Qt.rgba(0.5, 0.5, 0.5, 0.12)
                            Row {
                                id: modes
                                x: 2
                                y: 2
                                spacing: 2
                                IconButton_ { objectName: "watchDetailModeList"; asset: "client_list_mode"; tip: qsTr("列表"); current: page_.fileViewMode === "list"; onClicked: page_.fileViewMode = "list" }
                                IconButton_ { objectName: "watchDetailModeGrid"; asset: "client_thumbnail_mode"; tip: qsTr("宫格"); current: page_.fileViewMode === "grid"; onClicked: page_.fileViewMode = "grid" }
                                IconButton_ { objectName: "watchDetailModeNumber"; asset: "client_sequence_number"; tip: qsTr("序号"); current: page_.fileViewMode === "number"; onClicked: page_.fileViewMode = "number" }
                            }
                        }
                        AbstractButton {
                            id: sortButton
                            objectName: "watchDetailSort"
                            visible: tabs.showsFiles
                            Accessible.role: Accessible.ButtonMenu
                            Accessible.name: page_.sortLabel
                            onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
                            contentItem: Row {
                                spacing: 4
                                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_sort"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Colors.textSecondary }
                                Text { anchors.verticalCenter: parent.verticalCenter; text: page_.sortLabel; color: Colors.textPrimary; FontScaled.size: 12 }
                                SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: AppFontScale.scaledSize(8, AppFontScale.level); color: Colors.textSecondary }
                            }
                            background: Rectangle { color: "transparent"; radius: 4; border.width: sortButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            Menu {
                                id: sortMenu
                                objectName: "watchDetailSortMenu"
                                Repeater {
                                    model: page_.sortOptions
                                    // qmllint disable unqualified
                                    delegate: MenuItem {
                                        required property var modelData
                                        required property int index
                                        text: modelData.name
                                        checkable: true
                                        checked: modelData.checked
                                        onTriggered: page_.chooseSort(index)
                                    }
                                    // qmllint enable unqualified
                                }
                            }
                        }
                    }
                    MediaFilePager {
                        objectName: "watchDetailPager"
                        Layout.fillWidth: true
                        visible: tabs.showsFiles && labels.length > 0
                        labels: tabs.showsFiles ? page_.pageChips : []
                        current: page_.shownPage
                        onChosen: (chosenPage) => page_.filePage = chosenPage
                    }
                    // files: loading, empty, list, grid or numbers
                    Text {
                        objectName: "watchDetailFilesLoading"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 80
                        visible: tabs.showsFiles && page_.fileCount === 0 && page_.isLoading
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("加载中…")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    EmptyStateView {
                        objectName: "watchDetailFilesEmpty"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 180
                        visible: tabs.showsFiles && page_.fileCount === 0 && !page_.isLoading
                        title: "暂无关联文件"
                        desc: "请先添加视频文件"
                        iconWidth: 130
                    }
                    Rectangle {
                        id: fileList
                        objectName: "watchDetailFileList"
                        Layout.fillWidth: true
                        visible: tabs.showsFiles && page_.fileViewMode === "list" && page_.fileCount > 0
                        implicitHeight: listColumn.implicitHeight
                        radius: 8
                        color: Colors.cardBackground
                        Column {
                            id: listColumn
                            width: parent.width
                            Repeater {
                                model: fileList.visible ? page_.pageRows : []
                                // qmllint disable unqualified
                                delegate: AbstractButton {
                                    id: fileRow
                                    required property var modelData
                                    width: listColumn.width
                                    hoverEnabled: true
                                    topPadding: 8
                                    bottomPadding: 8
                                    leftPadding: 10
                                    rightPadding: 12
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.name
                                    onClicked: page_.play(modelData.index)
                                    Keys.onMenuPressed: root.openFileMenu(fileRow.modelData)
                                    TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.openFileMenu(fileRow.modelData) }
                                    background: Rectangle {
                                        color: fileRow.hovered ? Colors.hoverFill : "transparent"
                                        radius: 8
                                        border.width: fileRow.visualFocus ? 2 : 0
                                        border.color: Colors.accentMuted
                                        Rectangle { visible: !fileRow.modelData.isLast; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.border }
                                    }
                                    contentItem: RowLayout {
                                        spacing: 10
                                        Text {
                                            Layout.preferredWidth: 26
                                            text: fileRow.modelData.position
                                            color: Colors.textTertiaryReadable
                                            FontScaled.size: 12
                                        }
                                        WatchSquareCover { size: 44; coverUrl: fileRow.modelData.coverUrl }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text { Layout.fillWidth: true; text: fileRow.modelData.name; textFormat: Text.PlainText; elide: Text.ElideRight; maximumLineCount: 1; color: Colors.textPrimary; FontScaled.size: 13 }
                                            Row {
                                                spacing: 8
                                                Text { visible: text.length > 0; text: fileRow.modelData.durationText; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
                                                Text { text: fileRow.modelData.sizeText; color: Colors.textTertiaryReadable; FontScaled.size: 11 }
                                            }
                                        }
                                        IconButton_ { asset: "client_play"; tip: qsTr("播放"); spokenName: tip + " " + fileRow.modelData.name; iconSize: 18; onClicked: page_.play(fileRow.modelData.index) }
                                        IconButton_ { asset: "client_download"; tip: qsTr("下载"); spokenName: tip + " " + fileRow.modelData.name; enabled: fileRow.modelData.canDownload; onClicked: page_.download(fileRow.modelData.index) }
                                        IconButton_ {
                                            asset: "client_delete"; tip: qsTr("删除"); spokenName: tip + " " + fileRow.modelData.name; tint: Colors.red
                                            onClicked: page_.confirmRemoveFile(fileRow.modelData.index)
                                        }
                                    }
                                }
                                // qmllint enable unqualified
                            }
                        }
                    }
                    GridLayout {
                        id: fileGrid
                        objectName: "watchDetailFileGrid"
                        Layout.fillWidth: true
                        visible: tabs.showsFiles && page_.fileViewMode === "grid" && page_.fileCount > 0
                        columns: page_.gridColumns
                        columnSpacing: 16
                        rowSpacing: 18
                        onWidthChanged: if (visible) page_.gridWidth = width
                        onVisibleChanged: if (visible) page_.gridWidth = width
                        Repeater {
                            model: fileGrid.visible ? page_.pageRows : []
                            // qmllint disable unqualified
                            delegate: AbstractButton {
                                id: cell
                                required property var modelData
                                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                                Layout.preferredWidth: page_.gridCellWidth
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.name
                                onClicked: page_.play(modelData.index)
                                Keys.onMenuPressed: root.openFileMenu(cell.modelData)
                                TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.openFileMenu(cell.modelData) }
                                background: Rectangle { color: "transparent"; radius: 8; border.width: cell.visualFocus ? 2 : 0; border.color: Colors.accent }
                                contentItem: Column {
                                    spacing: 6
                                    WatchFileGridCover {
                                        fixedWidth: page_.gridCellWidth
                                        coverUrl: cell.modelData.coverUrl
                                        durationText: cell.modelData.durationText
                                        onPlay: page_.play(cell.modelData.index)
                                        onDeleteRequested: page_.confirmRemoveFile(cell.modelData.index)
                                    }
                                    Text { width: page_.gridCellWidth; text: cell.modelData.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
                                    Text { width: page_.gridCellWidth; text: cell.modelData.sizeText; elide: Text.ElideRight; maximumLineCount: 1; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                    Flow {
                        id: fileNumbers
                        objectName: "watchDetailFileNumbers"
                        Layout.fillWidth: true
                        visible: tabs.showsFiles && page_.fileViewMode === "number" && page_.fileCount > 0
                        spacing: 8
                        Repeater {
                            model: fileNumbers.visible ? page_.pageRows : []
                            // qmllint disable unqualified
                            delegate: MediaNumberPill {
                                required property var modelData
                                library: "watch"
                                number: modelData.index + 1
                                name: modelData.name
                                onClicked: page_.play(modelData.index)
                                onMenuRequested: root.openFileMenu(modelData)
                            }
                            // qmllint enable unqualified
                        }
                    }
                    // related entries
                    Grid {
                        id: relatedGrid
                        // Columns at least 96 wide sharing the width, each card in the middle of
                        // its column.
                        readonly property int count: Math.max(1, Math.floor((width + 16) / (96 + 16)))
                        readonly property real slack: Math.max(0, (width - count * 96 - (count - 1) * 16) / count)
                        objectName: "watchDetailChildren"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        visible: !tabs.showsFiles
                        columns: count
                        columnSpacing: 16 + slack
                        rowSpacing: 16
                        leftPadding: slack / 2
                        Repeater {
                            model: relatedGrid.visible ? page_.childRows : []
                            // qmllint disable deferred-property-id unqualified
                            delegate: Item {
                                id: child
                                required property var modelData
                                required property int index
                                width: 96
                                height: card.implicitHeight
                                AbstractButton {
                                    id: card
                                    width: 96
                                    hoverEnabled: true
                                    Accessible.role: Accessible.Button
                                    Accessible.name: child.modelData.title
                                    onClicked: root.openDetail(child.index)
                                    Keys.onMenuPressed: { childMenu.index = child.index; childMenu.popup() }
                                    TapHandler { acceptedButtons: Qt.RightButton; onTapped: { childMenu.index = child.index; childMenu.popup() } }
                                    background: Rectangle { color: "transparent"; radius: 8; border.width: card.visualFocus ? 2 : 0; border.color: Colors.accent }
                                    contentItem: Column {
                                        spacing: 6
                                        WatchCardCover {
                                            fixedWidth: 96
                                            coverUrl: child.modelData.coverUrl
                                            isCollection: false
                                            AbstractButton {
                                                id: unrelate
                                                anchors.top: parent.top
                                                anchors.right: parent.right
                                                padding: 4
                                                Accessible.role: Accessible.Button
                                                Accessible.name: qsTr("移除关联") + " " + child.modelData.title
                                                onClicked: page_.removeChild(child.index)
                                                background: Item {}
                                                contentItem: Rectangle {
                                                    implicitWidth: AppFontScale.scaledSize(16, AppFontScale.level)
                                                    implicitHeight: implicitWidth
                                                    radius: width / 2
                                                    color: Qt.rgba(0, 0, 0, 0.5)
                                                    border.width: unrelate.visualFocus ? 2 : 0
                                                    border.color: Colors.accent
                                                    SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: parent.width * 0.5; color: Colors.white }
                                                }
                                                AppHelp { text: qsTr("移除关联") }
                                            }
                                        }
                                        Text { width: 96; text: child.modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; FontScaled.size: 12 }
                                    }
                                    AppHelp { text: child.modelData.title }
                                }
                            }
                            // qmllint enable deferred-property-id unqualified
                        }
                    }
                }
            }
        }

        // ---- action bar
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border; visible: page_.hasDetail }
        RowLayout {
            objectName: "watchDetailActionBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            visible: page_.hasDetail
            spacing: 12
            ActionButton { title: qsTr("添加文件"); image: "videoshelf_add_video"; onClicked: page_.addFiles() }
            ActionButton { title: qsTr("关联详情"); image: "link_detail"; enabled: page_.hasDetail; onClicked: page_.relateDetails() }
            ActionButton { title: qsTr("编辑详情"); image: "rename"; onClicked: page_.editDetail() }
            ActionButton {
                objectName: "watchDetailCollect"
                title: page_.isCollection ? qsTr("取消合集") : qsTr("设为合集")
                image: page_.isCollection ? "videoshelf_uncollect" : "videoshelf_create_collection"
                onClicked: page_.toggleCollection()
            }
            ActionButton { title: qsTr("分享"); image: "share"; enabled: page_.hasDetail; onClicked: page_.share() }
            Item { Layout.fillWidth: true }
            ActionButton { objectName: "watchDetailDelete"; title: qsTr("删除"); asset: "client_delete"; tint: Colors.red; onClicked: page_.confirmDeleteEntry() }
        }
    }
}
