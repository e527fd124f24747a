import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `CloudDownloadView`: the cloud download screen over the main window's model. The toolbar row
// (add, the three tabs with their counts, the month's quota, refresh and the clear popover),
// the task table with its loading and empty states, the delete and clear confirmations, the
// error alert and the toast. What it reads and every decision are CloudDownloadScreen's.
Item {
    id: root

    required property CloudDownloadViewModel model
    readonly property CloudDownloadScreen screen: screen
    readonly property CloudDownloadScreenState state: screen.state

    // Asked for by the add button and by links handed over; the sheets join the screen here.
    signal addSheetRequested()

    implicitWidth: 960
    implicitHeight: 600

    CloudDownloadScreen {
        id: screen
        model: root.model
        view: root
    }
    Component.onCompleted: screen.shown()

    component TabItem: PlainTabButton {
        id: tabItem
        required property string title
        required property string count
        required property bool isActive
        hoverEnabled: true
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Accessible.role: Accessible.PageTab
        Accessible.name: tabItem.title + " " + tabItem.count
        Accessible.checked: tabItem.isActive
        background: Rectangle {
            radius: 5
            color: tabItem.isActive ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
                                    : (tabItem.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.10) : "transparent")
            border.width: tabItem.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tabItem.title
                color: tabItem.isActive ? Colors.accentText : Colors.textPrimary
                font.weight: tabItem.isActive ? Font.Medium : Font.Normal
                maximumLineCount: 1
                FontScaled.size: 13
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width + 12
                height: childrenRect.height + 2
                radius: height / 2
                color: tabItem.isActive ? Colors.surface : Qt.rgba(0.5, 0.5, 0.5, 0.18)
                Text {
                    objectName: "tabCount"
                    x: 6
                    y: 1
                    text: tabItem.count
                    color: tabItem.isActive ? Colors.accentText : Colors.textSecondaryReadable
                    FontScaled.size: 11
                }
            }
        }
    }

    component MoreRow: PlainMenuItem {
        id: moreRow
        required property string title
        required property string asset
        property bool destructive: false
        readonly property color foreground: moreRow.destructive ? Colors.red : Colors.textPrimary
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        width: parent ? parent.width : 132
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 12
        topPadding: 7
        bottomPadding: 7
        Accessible.role: Accessible.MenuItem
        Accessible.name: qsTr(moreRow.title)
        background: Rectangle {
            color: !moreRow.hovered && !moreRow.visualFocus ? "transparent"
                   : moreRow.destructive ? Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.08) : Colors.hoverFill
        }
        contentItem: Row {
            spacing: 8
            Item {
                width: 18
                height: 15
                anchors.verticalCenter: parent.verticalCenter
                ClientIcon {
                    anchors.centerIn: parent
                    asset: moreRow.asset
                    size: 15
                    color: moreRow.foreground
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(moreRow.title)
                color: Colors.readableText(moreRow.foreground, Colors.scheme)
                FontScaled.size: 13
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- toolbar row
        RowLayout {
            objectName: "cloudToolbar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 10

            ToolButton {
                objectName: "addCloudTask"
                title: "添加云下载"
                clientIcon: "client_add"
                primary: true
                onClicked: {
                    root.state.openAddSheet();
                    root.addSheetRequested();
                }
            }
            Row {
                objectName: "cloudTabs"
                spacing: 8
                // qmllint disable unqualified
                Repeater {
                    model: screen.tabs
                    TabItem {
                        required property var modelData
                        required property int index
                        objectName: "cloudTab" + index
                        title: modelData.title
                        count: modelData.count
                        isActive: screen.tabIndex === index
                        onClicked: screen.selectTab(index)
                    }
                }
                // qmllint enable unqualified
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            // ---- quota area; where the window is too narrow for the whole toolbar, its label
            // gives way first: it takes up to three lines, and only below a third of its width is
            // it cut at its end, so that every button stays in the window.
            RowLayout {
                id: quota
                // The count's unit follows the number without a gap in Chinese, and as a word
                // of its own in a language that writes one ("100 items").
                readonly property string unit: /^[A-Za-z]/.test(qsTr("个")) ? " " + qsTr("个") : qsTr("个")
                objectName: "quotaText"
                visible: screen.showsQuota
                spacing: 0
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("本月配额：") + screen.quotaRemaining + "/" + screen.quotaTotal + quota.unit
                Text {
                    id: quotaLabel
                    objectName: "quotaLabel"
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.ceil(implicitWidth / 3) + 8
                    Layout.preferredWidth: implicitWidth
                    Layout.maximumWidth: implicitWidth
                    text: qsTr("本月配额：")
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12

                    // Cut, the label shows the whole quota line as its help tooltip.
                    AppHelp {
                        text: quotaLabel.truncated ? qsTr("本月配额：") + screen.quotaRemaining + "/" + screen.quotaTotal + quota.unit : ""
                    }
                }
                Text {
                    objectName: "quotaRemaining"
                    text: screen.quotaRemaining
                    color: Colors.textPrimary
                    FontScaled.size: 12
                }
                Text {
                    text: "/"
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
                Text {
                    objectName: "quotaTotal"
                    text: screen.quotaTotal
                    color: Colors.textPrimary
                    FontScaled.size: 12
                }
                Text {
                    objectName: "quotaUnit"
                    text: quota.unit
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
            AbstractButton {
                id: quotaInfo
                objectName: "quotaDetail"
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("查看配额详情")
                onClicked: root.state.showQuotaDetail = true
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: quotaInfo.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: ClientIcon {
                    asset: "client_info"
                    size: 15
                    color: Colors.textSecondary
                }
                AppHelp {
                    text: qsTr("查看配额详情")
                }
            }
            AbstractButton {
                id: buy
                objectName: "buyQuota"
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("购买")
                onClicked: screen.openQuotaPurchase()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: buy.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr("购买")
                    color: Colors.accentText
                    font.weight: Font.Medium
                    maximumLineCount: 1
                    FontScaled.size: 12
                }
            }
            // ---- actions
            Row {
                spacing: 10
                IconButton {
                    objectName: "refreshTasks"
                    asset: "client_refresh"
                    accessibleName: qsTr("刷新")
                    isLoading: screen.isLoading
                    onClicked: screen.refresh()
                    AppHelp {
                        text: qsTr("刷新")
                    }
                }
                IconButton {
                    id: moreButton
                    objectName: "moreTasks"
                    asset: "client_more"
                    accessibleName: qsTr("更多")
                    active: morePanel.opened
                    onClicked: morePanel.opened ? morePanel.close() : morePanel.open()
                    AppHelp {
                        text: qsTr("更多")
                    }

                    Popup {
                        id: morePanel
                        objectName: "cloudMorePanel"
                        x: moreButton.width - width
                        y: moreButton.height + 6
                        // 132 wide, wider where a row's title needs it (the largest text size,
                        // English).
                        width: Math.max(132, implicitWidth)
                        padding: 0
                        topPadding: 4
                        bottomPadding: 4
                        focus: true
                        background: Rectangle {
                            radius: 10
                            color: Colors.surface
                            border.width: 1
                            border.color: Colors.outline
                        }
                        // The popover closes before the confirmation opens.
                        function choose(target: string) {
                            morePanel.close();
                            root.state.requestClear(target);
                        }
                        contentItem: MenuColumn {
                            MoreRow {
                                objectName: "clearRunning"
                                focus: true
                                title: "清空进行中"
                                asset: "client_delete_wait"
                                onClicked: morePanel.choose("running")
                            }
                            MoreRow {
                                objectName: "clearFailed"
                                title: "清空已失败"
                                asset: "client_delete_failed"
                                onClicked: morePanel.choose("failed")
                            }
                            MoreRow {
                                objectName: "clearFinished"
                                title: "清空已完成"
                                asset: "client_delete_completed"
                                onClicked: morePanel.choose("finished")
                            }
                            Item {
                                width: parent.width
                                height: 5
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    height: 1
                                    color: Colors.divider
                                }
                            }
                            MoreRow {
                                objectName: "clearAll"
                                title: "清空全部"
                                asset: "client_delete"
                                destructive: true
                                onClicked: morePanel.choose("all")
                            }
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

        // ---- table: header, rows (or loading, or the tab's empty state), bar
        CloudTaskTable {
            objectName: "cloudTaskTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.model
            rows: screen.rows
            showsList: screen.body === "list"
            onDeleteRequested: (hashes) => root.state.requestDelete(hashes)

            Column {
                objectName: "cloudLoading"
                anchors.centerIn: parent
                visible: screen.body === "loading"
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
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            EmptyStateView {
                objectName: "cloudEmpty"
                anchors.fill: parent
                visible: screen.body === "empty"
                title: screen.emptyTitle
                desc: screen.emptyDesc
                iconWidth: 130
            }
        }
    }

    // ---- toast, 56 points above the bottom edge
    Rectangle {
        objectName: "cloudToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: screen.toastText.length > 0 ? 56 : 40
        opacity: screen.toastText.length > 0 ? 1 : 0
        visible: opacity > 0
        width: toastText.implicitWidth + 28
        height: toastText.implicitHeight + 18
        radius: height / 2
        color: screen.toastIsError ? Qt.rgba(1, 0.23, 0.19, 1) : Qt.rgba(0, 0, 0, 0.78)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: screen.toastText
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on anchors.bottomMargin {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        Text {
            id: toastText
            anchors.centerIn: parent
            text: screen.toastText
            textFormat: Text.PlainText
            color: "white"
            FontScaled.size: 12
        }
    }

    // ---- confirmations and the error alert
    FilesConfirmDialog {
        objectName: "cloudDeleteConfirm"
        shown: root.state.showDeleteConfirm
        title: root.state.deleteTitle
        actions: [{title: qsTr("仅删除记录"), destructive: false, enabled: true},
                  {title: qsTr("同时删除网盘文件"), destructive: true, enabled: true}]
        defaultIndex: 0
        onTriggered: (index) => root.state.confirmDelete(index === 1)
        onDismissed: root.state.cancelDelete()
    }
    FilesConfirmDialog {
        objectName: "cloudClearConfirm"
        shown: root.state.showClearConfirm
        title: root.state.clearTitle
        actions: root.state.offersClearWithFiles
                 ? [{title: qsTr("仅清空记录"), destructive: false, enabled: true},
                    {title: qsTr("清空并删除网盘文件"), destructive: true, enabled: true}]
                 : [{title: qsTr("仅清空记录"), destructive: false, enabled: true}]
        defaultIndex: 0
        onTriggered: (index) => root.state.confirmClear(index === 1)
        onDismissed: root.state.cancelClear()
    }
    // "提示" with the model's message, shown verbatim; "好", Esc and closing clear it.
    Popup {
        id: errorAlert
        objectName: "cloudError"
        anchors.centerIn: parent
        width: 360
        modal: true
        focus: true
        padding: 20
        closePolicy: Popup.CloseOnEscape
        readonly property bool shown: screen.showsError
        onShownChanged: errorAlert.shown ? errorAlert.open() : errorAlert.close()
        Component.onCompleted: if (errorAlert.shown) errorAlert.open()
        onClosed: if (screen.showsError) screen.dismissError()
        background: Rectangle {
            radius: 12
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: Column {
            spacing: 14
            Text {
                text: qsTr("提示")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 14
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "cloudErrorMessage"
                width: errorAlert.availableWidth
                wrapMode: Text.Wrap
                text: screen.errorMessage
                textFormat: Text.PlainText
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "cloudErrorOk"
                anchors.right: parent.right
                title: "好"
                primary: true
                focus: true
                onClicked: screen.dismissError()
                Keys.onReturnPressed: screen.dismissError()
            }
        }
    }
}
