import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `FamilyShareListView`: the list of shared folders: the header (create menu, type tabs,
// search, list and grid, refresh), the column titles in list mode, the rows or cells of the
// page (or the first load's progress, or the empty state), and the pager bar. It loads each
// time it is shown.
Item {
    id: root

    required property FamilyShareScreen screen
    readonly property FamilyShareViewModel model: root.screen.model
    readonly property real creatorW: 160
    // 96, or as wide as the wider of the two tags and a gap where that is more (English, a
    // larger text size).
    readonly property real typeW: Math.max(96, Math.ceil(Math.max(mineTagSample.implicitWidth, joinedTagSample.implicitWidth)) + 8)

    Component.onCompleted: root.screen.listAppeared()

    // The two tags, unseen, for the type column's width.
    ShareTypeTag { id: mineTagSample; visible: false; isCreator: true; Accessible.ignored: true }
    ShareTypeTag { id: joinedTagSample; visible: false; Accessible.ignored: true }

    // qmllint disable unqualified
    component TypeTab: PlainTabButton {
        id: tab
        required property string raw
        required property string title
        readonly property bool selected: root.model.typeFilter === tab.raw
        objectName: "typeTab-" + tab.raw
        implicitWidth: implicitContentWidth + 2 * 14
        implicitHeight: 28
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.PageTab
        Accessible.name: qsTr(tab.title)
        Accessible.checkable: true
        Accessible.checked: tab.selected
        onClicked: root.screen.selectTab(tab.raw)
        background: Rectangle {
            radius: 7
            color: tab.selected ? Colors.surface : "transparent"
            border.width: tab.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
            Rectangle {
                z: -1
                visible: tab.selected
                anchors.fill: parent
                anchors.topMargin: 1
                anchors.bottomMargin: -1
                radius: 7
                color: Qt.rgba(0, 0, 0, 0.08)
            }
        }
        contentItem: Text {
            text: qsTr(tab.title)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: tab.selected ? Colors.accentText : Colors.textSecondaryReadable
            font.weight: tab.selected ? Font.DemiBold : Font.Normal
            FontScaled.size: 13
        }
    }
    // qmllint enable unqualified

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 12

            SharePrimaryMenuButton {
                id: createMenu
                objectName: "createMenu"
                title: "新建"
                iconName: "client_add"
                menu: Column {
                    spacing: 2
                    ShareMenuRow {
                        objectName: "createSharedFolder"
                        iconName: "client_add_folder"
                        title: "新建共享文件夹"
                        onClicked: { createMenu.close(); root.screen.chooseCreate("newFolder") } // qmllint disable unqualified
                    }
                    ShareMenuRow {
                        objectName: "shareExistingFolder"
                        iconName: "client_select"
                        title: "选择现有文件来共享"
                        onClicked: { createMenu.close(); root.screen.chooseCreate("pickExisting") } // qmllint disable unqualified
                    }
                }
            }
            Rectangle {
                implicitWidth: tabs.implicitWidth + 2 * 3
                implicitHeight: tabs.implicitHeight + 2 * 3
                radius: 9
                color: Colors.cardBackground
                Row {
                    id: tabs
                    anchors.centerIn: parent
                    spacing: 4
                    TypeTab { raw: "all"; title: "全部共享" }
                    TypeTab { raw: "others"; title: "他人共享" }
                    TypeTab { raw: "mine"; title: "我共享的" }
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                // Wide enough for its placeholder (English, a larger text size) where the row
                // has room.
                readonly property real fitsPlaceholder: Math.ceil(placeholderMeasure.implicitWidth) + 2 + shareSearch.leftPadding
                                                        + shareSearch.rightPadding + searchIcon.width + 8 + 24
                Layout.minimumWidth: 130
                Layout.maximumWidth: Math.max(210, fitsPlaceholder)
                Layout.preferredWidth: Math.max(210, fitsPlaceholder)
                implicitHeight: 32
                radius: 16
                color: Colors.cardBackground
                // The placeholder measured as the field draws it.
                Text {
                    id: placeholderMeasure
                    visible: false
                    text: shareSearch.placeholderText
                    font: shareSearch.font
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 8
                    SystemSymbol {
                        id: searchIcon
                        name: "magnifyingglass"
                        size: AppFontScale.scaledSize(13, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                    TextField {
                        id: shareSearch
                        objectName: "shareSearch"
                        Layout.fillWidth: true
                        padding: 0
                        background: null
                        placeholderText: qsTr("搜索共享文件夹")
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        text: root.model.search
                        onTextEdited: root.model.search = text
                        Accessible.name: qsTr("搜索共享文件夹")
                        FontScaled.size: 13
                    }
                    AbstractButton {
                        objectName: "clearShareSearch"
                        visible: root.model.search.length > 0
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清空")
                        onClicked: root.model.search = ""
                        contentItem: SystemSymbol {
                            name: "xmark.circle.fill"
                            size: AppFontScale.scaledSize(13, AppFontScale.level)
                            color: Colors.textTertiary
                        }
                        AppHelp { text: qsTr("清空") }
                    }
                }
            }
            Row {
                spacing: 2
                IconButton {
                    objectName: "listMode"
                    asset: "client_list_mode"
                    accessibleName: qsTr("列表模式")
                    active: !root.model.gridMode
                    onClicked: root.model.gridMode = false
                }
                IconButton {
                    objectName: "gridMode"
                    asset: "client_thumbnail_mode"
                    accessibleName: qsTr("缩略图模式")
                    active: root.model.gridMode
                    onClicked: root.model.gridMode = true
                }
            }
            IconButton {
                objectName: "refreshShares"
                asset: "client_refresh"
                accessibleName: qsTr("刷新")
                onClicked: root.screen.refresh()
                AppHelp { text: qsTr("刷新") }
            }
        }
        // Column titles
        Item {
            objectName: "shareColumns"
            visible: !root.model.gridMode
            Layout.fillWidth: true
            implicitHeight: 34
            Row {
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width - root.creatorW - root.typeW
                    text: qsTr("文件名")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
                Text {
                    width: root.creatorW
                    text: qsTr("创建人")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
                Text {
                    width: root.typeW
                    text: qsTr("类型")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Colors.divider
            }
        }
        // Content
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "shareLoading"
                visible: root.screen.body === "loading"
                anchors.centerIn: parent
                spacing: 8
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    implicitWidth: 24
                    implicitHeight: 24
                    padding: 0
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("加载中…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            EmptyStateView {
                objectName: "shareEmpty"
                visible: root.screen.body === "empty"
                anchors.fill: parent
                title: "暂无共享文件"
                desc: root.screen.emptyDescription
                iconWidth: 130
            }
            ListView {
                objectName: "shareList"
                visible: root.screen.body === "list"
                anchors.fill: parent
                clip: true
                model: visible ? root.screen.rows : null
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: qsTr("共享文件夹")
                // qmllint disable unqualified
                delegate: FamilyShareRow {
                    width: ListView.view.width
                    keyword: root.model.search
                    creatorW: root.creatorW
                    typeW: root.typeW
                    onOpened: root.screen.open(shareId)
                    onTransferred: root.screen.transfer(shareId)
                    onManaged: root.screen.manage(shareId)
                    onCancelled: root.screen.cancelShare(shareId)
                    onQuitted: root.screen.quitShare(shareId)
                }
                // qmllint enable unqualified
            }
            GridView {
                id: grid
                objectName: "shareGrid"
                // Columns of 132 to 180 points with 10 between them, as many as fit.
                readonly property real room: width - 2 * 16
                readonly property int columns: Math.max(1, Math.floor((room + 10) / (132 + 10)))
                visible: root.screen.body === "grid"
                anchors.fill: parent
                anchors.margins: 16
                clip: true
                model: visible ? root.screen.rows : null
                cellWidth: Math.min(180 + 10, (width + 10) / columns)
                cellHeight: 152 + 10
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: qsTr("共享文件夹")
                // qmllint disable unqualified
                delegate: Item {
                    required property string shareId
                    required property string name
                    required property string cellDetail
                    required property bool isMine
                    width: grid.cellWidth
                    height: grid.cellHeight
                    FamilyShareGridCell {
                        width: parent.width - 10
                        height: 152
                        shareId: parent.shareId
                        name: parent.name
                        cellDetail: parent.cellDetail
                        isMine: parent.isMine
                        keyword: root.model.search
                        onOpened: root.screen.open(shareId)
                        onTransferred: root.screen.transfer(shareId)
                        onManaged: root.screen.manage(shareId)
                        onCancelled: root.screen.cancelShare(shareId)
                        onQuitted: root.screen.quitShare(shareId)
                    }
                }
                // qmllint enable unqualified
            }
        }
        SharePagerBar {
            objectName: "sharePager"
            Layout.fillWidth: true
            currentPage: root.model.currentPage
            totalPages: root.model.totalPages
            pageSize: root.model.pageSize
            totalCount: root.screen.filteredCount
            unit: "个共享"
            showCount: true
            pageSizeOptions: [20, 50, 100]
            onPageChosen: (page) => root.screen.choosePage(page)
            onPageSizeChosen: (size) => root.screen.choosePageSize(size)
        }
    }
}
