import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `RecycleBinView`: the recycle-bin page over the page model (RecycleBinPageModel) and the bin's
// model: the header bar (select-all, title, count, clear, search, list or grid, refresh), the
// selection bar over it, the list's column header and rows (or the grid, the loading view or
// the empty state), the confirmation, error alert and key sheet, and the toast.
Item {
    id: root

    required property RecycleBinPageModel page
    readonly property RecycleBinViewModel bin: root.page.model

    implicitWidth: 900
    implicitHeight: 560

    Component.onCompleted: root.page.reload()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header bar, with the selection bar over it while entries are selected
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            RowLayout {
                objectName: "recycleHeader"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 10
                visible: root.bin.selectionCount === 0

                PCCheckbox {
                    objectName: "selectAll"
                    checked: root.page.allSelected
                    accessibleName: qsTr("全选")
                    onClicked: root.page.toggleSelectAll()
                }
                Text {
                    text: qsTr("回收站")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 13
                }
                Text {
                    objectName: "recycleCount"
                    text: root.page.countText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                }
                Item {
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: clearButton

                    objectName: "clearBin"
                    enabled: root.page.canClear
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("清空回收站")
                    onClicked: root.page.askToClean()
                    background: Rectangle {
                        radius: 6
                        color: clearButton.hovered && clearButton.enabled ? Colors.hoverFill : "transparent"
                        border.width: clearButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Row {
                        spacing: 4
                        ClientIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "client_delete"
                            size: 14
                            color: root.bin.hasItems ? Qt.rgba(1, 61 / 255, 0, 1) : Colors.textTertiary
                        }
                        Text {
                            objectName: "clearBinLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("清空回收站")
                            color: root.bin.hasItems ? Colors.dangerText : Colors.textTertiaryReadable
                            FontScaled.size: 12
                        }
                    }
                }
                Rectangle {
                    Layout.preferredHeight: 30
                    Layout.preferredWidth: searchRow.implicitWidth + 20
                    radius: 15
                    color: Colors.subtleFill

                    Row {
                        id: searchRow

                        anchors.centerIn: parent
                        spacing: 6
                        ClientIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "client_search"
                            size: 14
                            color: Colors.textTertiary
                        }
                        TextField {
                            objectName: "recycleSearch"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 120
                            padding: 0
                            background: null
                            placeholderText: qsTr("搜索文件")
                            placeholderTextColor: Colors.textTertiaryReadable
                            color: Colors.textPrimary
                            text: root.bin.searchText
                            onTextEdited: root.bin.searchText = text
                            Accessible.name: qsTr("搜索文件")
                            FontScaled.size: 13
                        }
                        AbstractButton {
                            objectName: "clearSearch"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.bin.searchText.length > 0
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("清除")
                            onClicked: root.bin.searchText = ""
                            contentItem: SystemSymbol {
                                name: "xmark.circle.fill"
                                size: 12
                                color: Colors.textTertiary
                            }
                            background: FocusFrame {}
                        }
                    }
                }
                Row {
                    spacing: 2
                    IconButton {
                        objectName: "listMode"
                        asset: "client_list_mode"
                        accessibleName: qsTr("列表模式")
                        active: !root.bin.gridMode
                        onClicked: root.bin.gridMode = false
                    }
                    IconButton {
                        objectName: "gridMode"
                        asset: "client_thumbnail_mode"
                        accessibleName: qsTr("缩略图模式")
                        active: root.bin.gridMode
                        onClicked: root.bin.gridMode = true
                    }
                }
                IconButton {
                    objectName: "refreshBin"
                    asset: "client_refresh"
                    accessibleName: qsTr("刷新")
                    onClicked: root.page.reload()
                }
                IconButton {
                    id: moreButton

                    objectName: "moreBin"
                    asset: "client_more"
                    accessibleName: qsTr("更多（排序筛选）")
                    opensPopup: true
                    active: morePanel.opened
                    onClicked: morePanel.opened ? morePanel.close() : morePanel.open()

                    Rectangle {
                        objectName: "filterBadge"
                        visible: root.page.filterActive
                        x: parent.width - 5 - width / 2
                        y: 5 - height / 2
                        width: 6
                        height: 6
                        radius: 3
                        color: Colors.accent
                    }
                    Popup {
                        id: morePanel

                        objectName: "recycleMorePanel"
                        // Its name on the bus (it draws no heading); the keys go into it as it opens.
                        readonly property string dialogName: qsTr("更多（排序筛选）")
                        focus: true
                        x: moreButton.width - width
                        y: moreButton.height + 6
                        padding: 0
                        background: Rectangle {
                            radius: 10
                            color: Colors.surface
                            border.width: 1
                            border.color: Colors.outline
                        }
                        contentItem: RecycleSortFilterPanel {
                            page: root.page
                        }
                    }
                }
            }

            // The selection bar.
            Rectangle {
                objectName: "recycleSelectionBar"
                anchors.fill: parent
                visible: root.bin.selectionCount > 0
                color: Colors.accentTint

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 4

                    Text {
                        objectName: "selectedCount"
                        text: root.page.selectedText
                        color: Colors.accentText
                        font.weight: Font.DemiBold
                        FontScaled.size: 12
                        Layout.rightMargin: 8
                    }
                    BusyIndicator {
                        visible: root.bin.isRestoring
                        running: visible
                        implicitWidth: 14
                        implicitHeight: 14
                        padding: 0
                    }
                    Text {
                        objectName: "restoreProgress"
                        visible: root.bin.isRestoring
                        text: root.page.progressText
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                    SelBarButton {
                        objectName: "restoreSelection"
                        title: "还原"
                        iconName: "client_recovery"
                        enabled: !root.bin.isRestoring
                        onClicked: root.page.restoreSelection()
                    }
                    Rectangle {
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        implicitWidth: 1
                        implicitHeight: 18
                        color: Colors.selectionBarHoverFill
                    }
                    SelBarButton {
                        objectName: "deleteSelection"
                        title: "彻底删除"
                        iconName: "client_delete"
                        danger: true
                        enabled: !root.bin.isRestoring
                        onClicked: root.page.askToDeleteSelection()
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 8
                    }
                    AbstractButton {
                        id: cancelSelection

                        objectName: "cancelSelection"
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("取消选择")
                        onClicked: root.page.clearSelection()
                        background: Rectangle {
                            color: "transparent"
                            border.width: cancelSelection.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Text {
                            text: qsTr("取消选择")
                            color: Colors.accentText
                            FontScaled.size: 12
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }

        // ---- main area
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "recycleLoading"
                anchors.centerIn: parent
                visible: root.page.body === "loading"
                spacing: 8
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("加载中…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
            EmptyStateView {
                objectName: "recycleEmpty"
                anchors.fill: parent
                visible: root.page.body === "empty"
                title: root.page.emptyTitle
                iconWidth: 130
            }
            RecycleBinList {
                objectName: "recycleList"
                anchors.fill: parent
                visible: root.page.body === "list"
                page: root.page
            }
            RecycleBinGrid {
                objectName: "recycleGrid"
                anchors.fill: parent
                visible: root.page.body === "grid"
                page: root.page
            }
        }
        SharePagerBar {
            objectName: "recyclePager"
            visible: root.bin.pagedMode
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? implicitHeight : 0
            currentPage: root.bin.page
            totalPages: root.bin.totalPages
            pageSize: root.bin.pageSize
            totalCount: root.bin.shownCount
            unit: "项"
            showCount: true
            pageSizeOptions: root.bin.pageSizeOptions
            trailingContent: Row {
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    // qmllint disable unqualified
                    visible: root.bin.selectionCount > 0
                    text: root.page.selectedText
                    // qmllint enable unqualified
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                }
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.bin.isLoading // qmllint disable unqualified
                    running: visible
                    implicitWidth: 14
                    implicitHeight: 14
                    padding: 0
                }
            }
            onPageChosen: (page) => root.bin.goToPage(page)
            onPageSizeChosen: (size) => root.bin.storePageSize(size)
        }
    }

    // ---- toast
    Rectangle {
        objectName: "recycleToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        visible: root.bin.toastText.length > 0
        width: toastText.implicitWidth + 28
        height: toastText.implicitHeight + 18
        radius: height / 2
        color: root.bin.toastIsError ? Qt.rgba(1, 0.23, 0.19, 1) : Qt.rgba(0, 0, 0, 0.78)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.bin.toastText

        Text {
            id: toastText

            anchors.centerIn: parent
            text: root.bin.toastText
            color: "white"
            FontScaled.size: 12
        }
    }

    // ---- confirmation, error alert and key sheet
    FilesConfirmDialog {
        objectName: "recycleConfirm"
        shown: root.page.hasPending
        title: root.page.confirmationTitle
        message: qsTr("此操作不可恢复！")
        actions: [{title: qsTr("确认删除"), destructive: true, enabled: true}]
        defaultIndex: 0
        onTriggered: root.page.confirmPendingAction()
        onDismissed: root.page.cancelPending()
    }
    RecycleBinNotice {
        objectName: "recycleError"
        shown: root.bin.errorMessage.length > 0
        message: root.bin.errorMessage
        onDismissed: root.bin.errorMessage = ""
    }
    FilesHiddenModePrompt {
        objectName: "recycleKeySheet"
        prompt: root.page.verifier
    }
    RecycleBinNotice {
        objectName: "forgotKeyHelp"
        shown: root.page.showForgotPasswordHelp
        message: qsTr("请前往 Zarn App 或网页版「账号安全」重置回收站密码")
        onDismissed: root.page.showForgotPasswordHelp = false
    }
}
