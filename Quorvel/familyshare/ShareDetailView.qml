import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Delegates reach the container through `root`.
// qmllint disable unqualified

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

    // A batch action of the selection bar: icon and title in the accent colour (or the danger one).
    component BatchButton: AbstractButton {
        id: batch
        required property string iconName
        required property string title
        property bool danger: false
        implicitHeight: 28
        leftPadding: 9
        rightPadding: 9
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(batch.title)
        background: Rectangle {
            radius: 6
            color: batch.hovered ? Colors.selectionBarHoverFill : "transparent"
            border.width: batch.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 5
            FileOperationIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: batch.iconName
                size: 13
                color: batch.danger ? Colors.danger : Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(batch.title)
                color: batch.danger ? Colors.danger : Colors.accent
                FontScaled.size: 12
            }
        }
    }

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
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("uploadFiles") }
                        }
                        ShareMenuRow {
                            objectName: "uploadNewFolder"
                            iconName: "folder.badge.plus"
                            title: "新建文件夹"
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("newFolder") }
                        }
                        ShareMenuRow {
                            objectName: "uploadAddFiles"
                            iconName: "plus.circle"
                            title: "添加现有文件"
                            onClicked: { uploadMenu.close(); root.container.chooseUpload("addFiles") }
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
                                color: Colors.white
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
                        color: Colors.accent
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
                        color: Colors.accent
                        font.weight: Font.DemiBold
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    BatchButton {
                        objectName: "batchDownload"
                        visible: root.container.offersDownload
                        iconName: "client_download"
                        title: "下载"
                        onClicked: root.container.downloadSelected()
                    }
                    BatchButton {
                        objectName: "batchTransfer"
                        visible: root.container.offersTransfer
                        iconName: "client_move_to"
                        title: "转存"
                        onClicked: root.container.transferSelected()
                    }
                    Rectangle {
                        visible: root.container.offersDelete
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        implicitWidth: 1
                        implicitHeight: 18
                        color: Colors.accentMuted
                    }
                    BatchButton {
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
                        background: Item {}
                        contentItem: Text {
                            text: qsTr("取消选择")
                            color: Colors.accent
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
                    delegate: Row {
                        id: crumb
                        required property var modelData
                        spacing: 4
                        ClientIcon {
                            visible: !crumb.modelData.isFirst
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "client_arrow_right"
                            size: 10
                            color: Colors.textTertiary
                        }
                        AbstractButton {
                            objectName: "detailCrumb-" + crumb.modelData.name
                            enabled: !crumb.modelData.isLast
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Link
                            Accessible.name: crumb.modelData.name
                            onClicked: root.container.goToCrumb(crumb.modelData.index)
                            background: Item {}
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
                                    color: crumb.modelData.isLast ? Colors.textPrimary : Colors.accent
                                    font.weight: crumb.modelData.isLast ? Font.DemiBold : Font.Normal
                                    FontScaled.size: 13
                                }
                            }
                        }
                    }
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
                color: Colors.textTertiary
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
                    color: Colors.textSecondary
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
                objectName: "detailEntries"
                visible: root.container.body === "list"
                anchors.fill: parent
                clip: true
                model: visible ? root.container.entries : []
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: root.container.title
                delegate: FocusScope {
                    id: entry
                    required property var modelData
                    objectName: "detailRow-" + entry.modelData.name
                    width: ListView.view.width
                    height: 52
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: entry.modelData.name
                    Keys.onReturnPressed: root.container.enter(entry.modelData.fid)
                    Keys.onSpacePressed: root.container.toggleSelection(entry.modelData.fid)
                    TapHandler {
                        onTapped: { entry.forceActiveFocus(); root.container.toggleSelection(entry.modelData.fid) }
                        onDoubleTapped: root.container.enter(entry.modelData.fid)
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: entry.modelData.selected ? Colors.accentTint : (entry.activeFocus ? Colors.accentTintSubtle : "transparent")
                    }
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        FileTypeIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            assetName: FileTypeIcons.assetName(entry.modelData.isFolder, entry.modelData.ext)
                            size: 30
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.name
                            textFormat: Text.PlainText
                            color: Colors.textPrimary
                            FontScaled.size: 13
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.subtleFill }
                }
            }
            GridView {
                id: grid
                objectName: "detailGrid"
                readonly property int columns: Math.max(1, Math.floor((width + 10) / (108 + 10)))
                visible: root.container.body === "grid"
                anchors.fill: parent
                anchors.margins: 16
                clip: true
                model: visible ? root.container.entries : []
                cellWidth: Math.min(140 + 10, (width + 10) / columns)
                cellHeight: 160 + 10
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: root.container.title
                delegate: FocusScope {
                    id: cell
                    required property var modelData
                    objectName: "detailCell-" + cell.modelData.name
                    width: grid.cellWidth - 10
                    height: 160
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: cell.modelData.name
                    Keys.onReturnPressed: root.container.enter(cell.modelData.fid)
                    Keys.onSpacePressed: root.container.toggleSelection(cell.modelData.fid)
                    TapHandler {
                        onTapped: { cell.forceActiveFocus(); root.container.toggleSelection(cell.modelData.fid) }
                        onDoubleTapped: root.container.enter(cell.modelData.fid)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: cell.modelData.selected ? Colors.accentTint : (cell.activeFocus ? Colors.accentTintSubtle : "transparent")
                    }
                    Column {
                        y: 14
                        width: parent.width
                        spacing: 8
                        FileTypeIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            assetName: FileTypeIcons.assetName(cell.modelData.isFolder, cell.modelData.ext)
                            size: 72
                        }
                        Text {
                            width: parent.width - 12
                            x: 6
                            horizontalAlignment: Text.AlignHCenter
                            text: cell.modelData.name
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            elide: Text.ElideMiddle
                            maximumLineCount: 2
                            color: Colors.textPrimary
                            FontScaled.size: 12
                        }
                    }
                }
            }
        }
        SharePagerBar {
            objectName: "detailPager"
            Layout.fillWidth: true
            currentPage: root.model.currentPage
            totalPages: root.model.totalPages
            pageSize: root.model.pageSize
            unit: qsTr("个文件")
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
