import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ShareDetailView`: the contents of an opened shared folder in five rows: the toolbar (back,
// the upload menu, the members' avatars, "管理"), covered by the selection bar while entries
// are selected; the crumbs with the view controls; the column titles in list mode; the page's
// entries (or the first load's progress, or "暂无文件"); the pager. The model's toast lies over
// it; its error shows in an alert.
Item {
    id: root

    required property ShareDetailContainer container
    readonly property FamilyShareDetailViewModel model: root.container.model

    Component.onCompleted: root.container.host = root

    // Over the list or the grid (`view`): a click beside the entries clears the selection; a
    // drag of 10 points or more draws the rubber band, in the content's coordinates.
    // qmllint disable unqualified
    component MarqueeBand: Item {
        id: band
        required property Flickable view
        required property bool grid
        anchors.fill: view
        visible: view.visible
        // The views themselves take no drags, so the wheel scrolls them here.
        WheelHandler {
            onWheel: (event) => {
                const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
                const end = Math.max(0, band.view.contentHeight - band.view.height)
                band.view.contentY = Math.max(0, Math.min(end, band.view.contentY - step))
            }
        }
        TapHandler {
            onTapped: (point) => root.container.backgroundTapped(point.position.x, point.position.y + band.view.contentY,
                                                                 band.grid, band.view.width)
        }
        DragHandler {
            id: drag
            property real pressContentY: 0
            property bool ctrl: false
            target: null
            dragThreshold: 10
            onActiveChanged: {
                if (drag.active) {
                    drag.pressContentY = band.view.contentY
                    drag.ctrl = (drag.centroid.modifiers & Qt.ControlModifier) !== 0
                } else {
                    root.container.marqueeEnded()
                }
            }
            onCentroidChanged: {
                if (drag.active)
                    root.container.marqueeMoved(drag.centroid.pressPosition.x, drag.centroid.pressPosition.y + drag.pressContentY,
                                                drag.centroid.position.x, drag.centroid.position.y + band.view.contentY,
                                                drag.ctrl, band.grid, band.view.width)
            }
        }
        Rectangle {
            objectName: "marqueeRect"
            visible: root.container.hasMarqueeRect
            x: root.container.marqueeRect.x
            y: root.container.marqueeRect.y - band.view.contentY
            width: Math.max(1, root.container.marqueeRect.width)
            height: Math.max(1, root.container.marqueeRect.height)
            color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.55)
            Accessible.ignored: true
        }
    }
    // qmllint enable unqualified

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header bar: the toolbar, or the selection bar over it.
        Item {
            Layout.fillWidth: true
            implicitHeight: 40 + 2 * 6

            RowLayout {
                objectName: "detailToolbar"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: root.container.selectedCount === 0
                spacing: 12

                AbstractButton {
                    id: backButton
                    objectName: "detailBack"
                    implicitWidth: 28
                    implicitHeight: 28
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("返回")
                    onClicked: root.container.back()
                    background: Rectangle {
                        radius: 6
                        color: backButton.hovered ? Colors.hoverFill : "transparent"
                        border.width: backButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Item {
                        ClientIcon {
                            anchors.centerIn: parent
                            asset: "client_arrow_left"
                            size: 16
                            color: Colors.textPrimary
                        }
                    }
                }
                SharePrimaryMenuButton {
                    id: uploadMenu
                    objectName: "detailUpload"
                    title: "上传"
                    iconName: "icloud.and.arrow.up"
                    disabled: !root.model.canUpload
                    menu: Column {
                        spacing: 2
                        ShareMenuRow {
                            objectName: "uploadFiles"
                            iconName: "doc.badge.plus"
                            title: "上传文件"
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("uploadFiles") } // qmllint disable unqualified
                        }
                        ShareMenuRow {
                            objectName: "uploadNewFolder"
                            iconName: "folder.badge.plus"
                            title: "新建文件夹"
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("newFolder") } // qmllint disable unqualified
                        }
                        ShareMenuRow {
                            objectName: "uploadAddFiles"
                            iconName: "plus.circle"
                            title: "添加现有文件"
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("addFiles") } // qmllint disable unqualified
                        }
                    }
                    AppHelp { text: qsTr(root.container.uploadHelp) }
                }
                Item { Layout.fillWidth: true }
                Row {
                    objectName: "detailAvatars"
                    spacing: -8
                    Repeater {
                        model: root.container.avatarRow
                        delegate: Rectangle {
                            required property var modelData
                            width: 28 + 3
                            height: 28 + 3
                            radius: width / 2
                            color: Colors.windowBackground
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.name
                            CreatorAvatar {
                                anchors.centerIn: parent
                                name: parent.modelData.name
                                face: parent.modelData.face
                                size: 28
                            }
                        }
                    }
                    Rectangle {
                        objectName: "detailMoreMembers"
                        visible: root.container.extraMembers > 0
                        width: 28 + 3
                        height: 28 + 3
                        radius: width / 2
                        color: Colors.windowBackground
                        Accessible.role: Accessible.StaticText
                        Accessible.name: extra.text
                        Rectangle {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            radius: 14
                            color: Colors.textQuaternary
                            Text {
                                id: extra
                                objectName: "detailMoreMembersText"
                                anchors.centerIn: parent
                                text: "+" + root.container.extraMembers
                                color: Colors.textOn(Colors.textQuaternary)
                                font.weight: Font.Medium
                                FontScaled.size: 10
                            }
                        }
                    }
                }
                AbstractButton {
                    id: manageButton
                    objectName: "detailManage"
                    implicitHeight: 30
                    leftPadding: 12
                    rightPadding: 12
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("管理")
                    onClicked: root.container.manage()
                    background: Rectangle {
                        radius: 8
                        color: Colors.accentFill
                        border.width: manageButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Row {
                        spacing: 6
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "person.2.badge.gearshape"
                            size: AppFontScale.scaledSize(13, AppFontScale.level)
                            color: Colors.white
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("管理")
                            color: Colors.white
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                    }
                }
            }
            Rectangle {
                objectName: "detailSelectionBar"
                anchors.fill: parent
                visible: root.container.selectedCount > 0
                color: Colors.accentTint
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 4
                    Text {
                        objectName: "detailSelectionCount"
                        Layout.rightMargin: 8
                        text: root.container.selectionText
                        color: Colors.accentText
                        font.weight: Font.DemiBold
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    ShareDetailBatchButton {
                        objectName: "batchDownload"
                        visible: root.container.offersDownload
                        iconName: "client_download"
                        title: "下载"
                        onClicked: root.container.downloadSelected()
                    }
                    ShareDetailBatchButton {
                        objectName: "batchTransfer"
                        visible: root.container.offersTransfer
                        iconName: "client_move_to"
                        title: "转存"
                        onClicked: root.container.transferSelected()
                    }
                    ShareDetailBatchButton {
                        objectName: "batchReport"
                        iconName: "client_report"
                        title: "举报"
                        onClicked: root.container.reportSelected()
                    }
                    Rectangle {
                        visible: root.container.offersDelete
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        implicitWidth: 1
                        implicitHeight: 18
                        color: Colors.accentMuted
                    }
                    ShareDetailBatchButton {
                        objectName: "batchDelete"
                        visible: root.container.offersDelete
                        iconName: "client_delete"
                        title: "删除"
                        danger: true
                        onClicked: root.container.deleteSelected()
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                    AbstractButton {
                        objectName: "detailClearSelection"
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("取消选择")
                        onClicked: root.container.clearSelection()
                        background: FocusFrame {}
                        contentItem: Text {
                            text: qsTr("取消选择")
                            color: Colors.accentText
                            FontScaled.size: 12
                        }
                    }
                }
            }
        }
        // Crumbs and view controls
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            implicitHeight: 40
            spacing: 0

            Row {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                clip: true
                spacing: 0
                Repeater {
                    model: root.container.crumbs
                    // qmllint disable unqualified
                    delegate: Row {
                        id: crumb
                        required property var modelData
                        spacing: 0
                        Loader {
                            active: !crumb.modelData.isFirst
                            visible: active
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: ShareCrumbSeparator {
                                container: root.container
                                parentIndex: crumb.modelData.index - 1
                                parentName: crumb.modelData.parentName
                            }
                        }
                        AbstractButton {
                            objectName: "detailCrumb-" + crumb.modelData.name
                            enabled: !crumb.modelData.isLast
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Link
                            Accessible.name: crumb.modelData.name
                            onClicked: root.container.goToCrumb(crumb.modelData.index)
                            background: FocusFrame {}
                            contentItem: Row {
                                spacing: 4
                                SystemSymbol {
                                    visible: crumb.modelData.isFirst
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "house"
                                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                                    color: crumb.modelData.isLast ? Colors.textPrimary : Colors.accent
                                }
                                Text {
                                    objectName: "crumbName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: crumb.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    color: crumb.modelData.isLast ? Colors.textPrimary : Colors.accentText
                                    font.weight: crumb.modelData.isLast ? Font.DemiBold : Font.Normal
                                    FontScaled.size: 13
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Row {
                spacing: 2
                IconButton {
                    objectName: "detailListMode"
                    asset: "client_list_mode"
                    accessibleName: qsTr("列表模式")
                    active: !root.model.gridMode
                    onClicked: root.model.gridMode = false
                }
                IconButton {
                    objectName: "detailGridMode"
                    asset: "client_thumbnail_mode"
                    accessibleName: qsTr("缩略图模式")
                    active: root.model.gridMode
                    onClicked: root.model.gridMode = true
                }
                IconButton {
                    objectName: "detailRefresh"
                    asset: "client_refresh"
                    accessibleName: qsTr("刷新")
                    onClicked: root.container.refresh()
                    AppHelp { text: qsTr("刷新") }
                }
                IconButton {
                    id: moreButton
                    objectName: "detailMore"
                    asset: "client_more"
                    accessibleName: qsTr("更多（排序筛选）")
                    active: sortPanel.opened
                    onClicked: sortPanel.opened ? sortPanel.close() : sortPanel.open()
                    AppHelp { text: qsTr("更多（排序筛选）") }
                    Rectangle {
                        objectName: "detailFilterDot"
                        visible: root.container.filterActive
                        x: parent.width - width - 5 + 3
                        y: 5 - 3
                        width: 6
                        height: 6
                        radius: 3
                        color: Colors.accent
                    }
                    ShareSortPanel {
                        id: sortPanel
                        objectName: "detailSortPanel"
                        y: moreButton.height + 6
                        x: moreButton.width - width
                        width: 392
                        modeTitle: "视图模式"
                        sortTitle: "文件排序"
                        filterTitle: "文件筛选"
                        gridMode: root.model.gridMode
                        sortOptions: root.container.sortOptions
                        filterOptions: root.container.filterOptions
                        sortIndex: root.container.sortIndex
                        filterIndex: root.container.filterIndex
                        onModeChosen: (grid) => root.model.gridMode = grid
                        onSortChosen: (index) => root.container.chooseSort(index)
                        onFilterChosen: (index) => root.container.chooseFilter(index)
                    }
                }
            }
        }
        // Column titles
        Item {
            objectName: "detailColumns"
            visible: !root.model.gridMode
            Layout.fillWidth: true
            implicitHeight: 34
            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("文件名")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
            }
            Text {
                x: parent.width - 16 - 150
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("上传者")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.divider }
        }
        // Content
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "detailLoading"
                visible: root.container.body === "loading"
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
                objectName: "detailEmpty"
                visible: root.container.body === "empty"
                anchors.fill: parent
                title: "暂无文件"
                desc: "点击上传按钮添加文件到共享文件夹"
                iconWidth: 130
            }
            ListView {
                id: list
                objectName: "detailEntries"
                visible: root.container.body === "list"
                anchors.fill: parent
                clip: true
                model: visible ? root.container.entries : []
                boundsBehavior: Flickable.StopAtBounds
                // Dragging draws the band; the wheel and the scroll bar scroll.
                interactive: false
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: root.container.title
                // qmllint disable unqualified
                delegate: ShareFileRow {
                    required property var modelData
                    width: ListView.view.width
                    entry: modelData
                    showCheckbox: root.container.showListCheckboxes
                    onSelectTapped: root.container.toggleSelection(modelData.fid)
                    onEntryTapped: (timestamp) => root.container.entryTapped(modelData.fid, timestamp)
                    onActed: (action) => root.container.act(action, modelData.fid)
                }
                // qmllint enable unqualified
            }
            MarqueeBand {
                view: list
                grid: false
            }
            Flickable {
                id: grid
                objectName: "detailGrid"
                visible: root.container.body === "grid"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, root.container.gridContentHeight(width, cells.count))
                boundsBehavior: Flickable.StopAtBounds
                interactive: false
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: root.container.title
                Repeater {
                    id: cells
                    model: grid.visible ? root.container.entries : []
                    // qmllint disable unqualified
                    delegate: ShareFileGridCell {
                        required property var modelData
                        required property int index
                        readonly property rect frame: root.container.gridFrame(index, grid.width)
                        x: frame.x
                        y: frame.y
                        width: frame.width
                        height: frame.height
                        entry: modelData
                        onSelectTapped: root.container.toggleSelection(modelData.fid)
                        onEntryTapped: (timestamp) => root.container.entryTapped(modelData.fid, timestamp)
                        onActed: (action) => root.container.act(action, modelData.fid)
                    }
                    // qmllint enable unqualified
                }
            }
            MarqueeBand {
                view: grid
                grid: true
            }
        }
        SharePagerBar {
            objectName: "detailPager"
            Layout.fillWidth: true
            currentPage: root.model.currentPage
            totalPages: root.model.totalPages
            pageSize: root.model.pageSize
            unit: "个文件"
            showCount: false
            trailing: root.model.summaryText
            pageSizeOptions: [20, 50, 100]
            onPageChosen: (page) => root.container.choosePage(page)
            onPageSizeChosen: (size) => root.container.choosePageSize(size)
        }
    }
    ShareToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        text: root.model.toastText
        isError: root.model.toastIsError
    }
}
