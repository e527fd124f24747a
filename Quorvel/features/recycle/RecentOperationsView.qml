import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `RecentOperationsView`: the recent-operations page over its page model: the header with the
// tabs, show/hide, refresh and the more menu; the toolbar with the count or the selection's
// actions; the list of day headers and group rows (or the loading view, or one of three
// placeholders); the load-more button; the properties and archive sheets, and the toast. Its
// confirmations are the window's alerts, asked for through the page model.
Rectangle {
    id: root

    required property RecentOperationsPageModel page
    readonly property RecentOperationsViewModel log: root.page.model

    implicitWidth: 900
    implicitHeight: 600
    color: Colors.windowBackground
    Component.onCompleted: root.page.shown = true
    Component.onDestruction: root.page.shown = false

    // qmllint disable deferred-property-id
    component Placeholder: Column {
        id: placeholder

        required property string symbol
        required property string title
        required property string message
        property string button: ""

        signal pressed()

        anchors.centerIn: parent
        spacing: 10
        FileOperationIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: placeholder.symbol
            size: 42
            color: Colors.textTertiary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr(placeholder.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr(placeholder.message)
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
        }
        Item {
            width: 1
            height: 4
            visible: placeholder.button.length > 0
        }
        AbstractButton {
            id: placeholderButton

            anchors.horizontalCenter: parent.horizontalCenter
            visible: placeholder.button.length > 0
            implicitWidth: buttonText.implicitWidth + 32
            implicitHeight: 32
            Accessible.role: Accessible.Button
            Accessible.name: qsTr(placeholder.button)
            onClicked: placeholder.pressed()
            background: Rectangle {
                radius: 8
                color: Colors.accentFill
                border.width: placeholderButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                id: buttonText

                text: qsTr(placeholder.button)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "white"
                font.weight: Font.Medium
                FontScaled.size: 13
            }
        }
    }
    // qmllint enable deferred-property-id
    component TextButton: AbstractButton {
        id: textButton

        property color tint: Colors.textSecondary

        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: textButton.text
        background: Rectangle {
            color: "transparent"
            border.width: textButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: textButton.text
            color: Colors.readableText(textButton.tint, Colors.scheme)
            FontScaled.size: 12
        }
    }
    // qmllint disable deferred-property-id
    component MenuRow: PlainMenuItem {
        id: menuRow

        required property string asset
        property bool destructive: false

        width: 168
        implicitHeight: rowContent.implicitHeight + 16
        hoverEnabled: true
        Accessible.role: Accessible.MenuItem
        Accessible.name: menuRow.text
        background: Rectangle {
            color: menuRow.hovered || menuRow.visualFocus ? Colors.hoverFill : "transparent"
        }
        contentItem: Row {
            id: rowContent

            leftPadding: 14
            spacing: 8
            Item {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                ClientIcon {
                    anchors.centerIn: parent
                    asset: menuRow.asset
                    size: 14
                    color: menuRow.destructive ? Colors.red : Colors.textPrimary
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: menuRow.text
                color: menuRow.destructive ? Colors.dangerText : Colors.textPrimary
                FontScaled.size: 13
            }
        }
    }
    // qmllint enable deferred-property-id

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header: tabs, show/hide, refresh, more
        RowLayout {
            objectName: "recentHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 10

            Row {
                spacing: 6
                Repeater {
                    model: root.page.tabs
                    // qmllint disable deferred-property-id unqualified
                    delegate: PlainTabButton {
                        id: chip

                        required property var modelData

                        objectName: "tab-" + chip.modelData.type
                        implicitWidth: chipText.implicitWidth + 24
                        implicitHeight: 28
                        Accessible.role: Accessible.PageTab
                        Accessible.name: chip.modelData.name
                        Accessible.selected: chip.modelData.selected
                        onClicked: root.page.chooseTab(chip.modelData.type)
                        background: Rectangle {
                            radius: height / 2
                            color: chip.modelData.selected ? Colors.accentFill : Colors.cardBackground
                            border.width: chip.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Text {
                            id: chipText

                            text: chip.modelData.name
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: chip.modelData.selected ? "white" : Colors.textSecondaryReadable
                            font.weight: chip.modelData.selected ? Font.DemiBold : Font.Normal
                            FontScaled.size: 13
                        }
                    }
                    // qmllint enable deferred-property-id unqualified
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            AbstractButton {
                id: showHide

                objectName: "showHideRecords"
                implicitWidth: 30
                implicitHeight: 30
                Accessible.role: Accessible.Button
                Accessible.name: root.log.recordsHidden ? qsTr("显示记录") : qsTr("隐藏记录")
                onClicked: root.page.toggleHidden()
                background: Rectangle {
                    color: "transparent"
                    radius: 6
                    border.width: showHide.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    ClientIcon {
                        anchors.centerIn: parent
                        asset: root.log.recordsHidden ? "client_display" : "client_hidden"
                        size: 16
                        color: Colors.iconSecondary
                    }
                }
                AppHelp {
                    text: root.log.recordsHidden ? qsTr("显示记录") : qsTr("隐藏记录")
                }
            }
            IconButton {
                objectName: "refreshRecent"
                asset: "client_refresh"
                accessibleName: qsTr("刷新")
                onClicked: root.page.reload()
            }
            IconButton {
                id: moreButton

                objectName: "moreRecent"
                asset: "client_more"
                accessibleName: qsTr("更多")
                opensPopup: true
                active: moreMenu.opened
                onClicked: moreMenu.opened ? moreMenu.close() : moreMenu.open()

                Popup {
                    id: moreMenu

                    objectName: "recentMoreMenu"
                    // Its name on the bus (it draws no heading); the keys go into it as it opens.
                    readonly property string dialogName: qsTr("更多")
                    focus: true
                    x: moreButton.width - width
                    y: moreButton.height + 6
                    padding: 0
                    topPadding: 6
                    bottomPadding: 6
                    background: Rectangle {
                        radius: 10
                        color: Colors.surface
                        border.width: 1
                        border.color: Colors.outline
                    }
                    contentItem: Column {
                        MenuRow {
                            objectName: "recordingRow"
                            visible: root.page.recordingKnown
                            asset: "client_power_off"
                            text: root.page.recordingOn ? qsTr("关闭操作记录") : qsTr("开启操作记录")
                            onClicked: {
                                moreMenu.close();
                                root.page.askToToggleRecording(root);
                            }
                        }
                        Rectangle {
                            visible: root.page.recordingKnown
                            width: 168
                            height: 9
                            color: "transparent"
                            Rectangle {
                                anchors.centerIn: parent
                                width: parent.width
                                height: 1
                                color: Colors.divider
                            }
                        }
                        MenuRow {
                            objectName: "clearRow"
                            asset: "client_delete"
                            destructive: true
                            text: qsTr("清空全部记录")
                            onClicked: {
                                moreMenu.close();
                                root.page.askToClearAll(root);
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

        // ---- toolbar: the count, or the selection's actions
        RowLayout {
            objectName: "recentToolbar"
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            Text {
                objectName: "recentCount"
                visible: root.log.selectionCount === 0
                text: root.page.countText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            Text {
                objectName: "recentSelected"
                visible: root.log.selectionCount > 0
                text: root.page.selectedText
                color: Colors.accentText
                FontScaled.size: 12
            }
            TextButton {
                visible: root.log.selectionCount > 0
                text: qsTr("取消选择")
                onClicked: root.page.clearSelection()
            }
            TextButton {
                objectName: "deleteSelected"
                visible: root.log.selectionCount > 0
                text: qsTr("删除选中")
                tint: Colors.red
                onClicked: root.page.askToDeleteSelected(root)
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
            opacity: 0.6
        }

        // ---- main area
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Placeholder {
                objectName: "recentOff"
                visible: root.page.body === "off"
                symbol: "lock.fill"
                title: "最近操作已关闭"
                message: "开启后将自动记录你的操作历史"
                button: "开启记录"
                onPressed: root.page.askToToggleRecording(root)
            }
            Placeholder {
                objectName: "recentHidden"
                visible: root.page.body === "hidden"
                symbol: "eye.slash"
                title: "最近操作已隐藏"
                message: "开启后将显示你的操作记录"
                button: "显示记录"
                onPressed: root.page.showRecords()
            }
            Placeholder {
                objectName: "recentEmpty"
                visible: root.page.body === "empty"
                symbol: "clock.arrow.circlepath"
                title: "暂无操作记录"
                message: "你的浏览、移动、复制、重命名记录将显示在这里"
            }
            Column {
                objectName: "recentLoading"
                anchors.centerIn: parent
                visible: root.page.body === "loading"
                spacing: 10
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
            ListView {
                id: list

                objectName: "recentList"
                anchors.fill: parent
                visible: root.page.body === "list"
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.page.rows
                bottomMargin: 12
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }
                delegate: Loader {
                    id: line

                    required property bool isHeader
                    required property string rowId
                    required property string date
                    required property string title
                    required property string countText
                    required property int dayState
                    required property int groupIndex
                    required property string layout
                    required property string label
                    required property string timeText
                    required property var files
                    required property string overflow
                    required property bool selected

                    objectName: line.rowId
                    width: ListView.view.width
                    sourceComponent: line.isHeader ? dayHeader : groupRow

                    // qmllint disable deferred-property-id unqualified
                    Component {
                        id: dayHeader

                        Rectangle {
                            objectName: "dayHeader"
                            height: 36
                            color: Qt.rgba(Colors.cardBackground.r, Colors.cardBackground.g, Colors.cardBackground.b, 0.5)
                            Accessible.role: Accessible.Heading
                            Accessible.name: line.title

                            Row {
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                PlainCheckRow {
                                    id: dayBox

                                    objectName: "dayCheckbox"
                                    anchors.verticalCenter: parent.verticalCenter
                                    implicitWidth: dayIcon.implicitWidth
                                    implicitHeight: dayIcon.implicitHeight
                                    Accessible.role: Accessible.CheckBox
                                    Accessible.name: qsTr("选择") + " " + line.title
                                    checked: line.dayState === RecentOperationRows.DayAllSelected
                                    Accessible.checked: line.dayState === RecentOperationRows.DayAllSelected
                                    onClicked: root.page.toggleDay(line.date)
                                    background: Rectangle {
                                        color: "transparent"
                                        border.width: dayBox.visualFocus ? 2 : 0
                                        border.color: Colors.accentMuted
                                    }
                                    contentItem: FileOperationIcon {
                                        id: dayIcon

                                        name: line.dayState === RecentOperationRows.DayAllSelected ? "checkmark.square.fill"
                                            : line.dayState === RecentOperationRows.DaySomeSelected ? "minus.square.fill" : "square"
                                        size: 15
                                        color: line.dayState === RecentOperationRows.DayNoneSelected ? Colors.borderStrong : Colors.accent
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.title
                                    color: Colors.textPrimary
                                    font.weight: Font.DemiBold
                                    FontScaled.size: 13
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.countText
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                }
                            }
                        }
                    }
                    Component {
                        id: groupRow

                        Item {
                            implicitHeight: row.implicitHeight + 1

                            RecentOperationGroupRow {
                                id: row

                                width: parent.width
                                page: root.page
                                groupIndex: line.groupIndex
                                layout: line.layout
                                label: line.label
                                timeText: line.timeText
                                files: line.files
                                overflow: line.overflow
                                selected: line.selected
                                onDeleteRequested: root.page.askToDeleteGroup(line.groupIndex, root)
                            }
                            Rectangle {
                                x: 16
                                anchors.bottom: parent.bottom
                                width: parent.width - 16
                                height: 1
                                color: Colors.divider
                                opacity: 0.5
                            }
                        }
                    }
                    // qmllint enable deferred-property-id unqualified
                }
            }
        }

        // ---- load more
        AbstractButton {
            id: loadMoreButton

            objectName: "loadMore"
            visible: root.page.showsLoadMore
            enabled: !root.log.isLoadingMore
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 40 : 0
            Accessible.role: Accessible.Button
            Accessible.name: root.log.isLoadingMore ? qsTr("加载中…") : qsTr("加载更多")
            onClicked: root.page.loadMore()
            background: Rectangle {
                color: "transparent"
                border.width: loadMoreButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    BusyIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.log.isLoadingMore
                        running: visible
                        implicitWidth: 14
                        implicitHeight: 14
                        padding: 0
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.log.isLoadingMore ? qsTr("加载中…") : qsTr("加载更多")
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                }
            }
        }
    }

    // ---- toast
    Rectangle {
        objectName: "recentToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        visible: root.log.toast.length > 0
        width: toastText.implicitWidth + 28
        height: toastText.implicitHeight + 18
        radius: height / 2
        color: root.log.toastIsError ? Colors.dangerFill : Qt.rgba(0, 0, 0, 0.82)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: toastText.text

        Text {
            id: toastText

            anchors.centerIn: parent
            text: qsTr(root.log.toast)
            color: "white"
            FontScaled.size: 12
        }
    }

    // ---- sheets (the confirmations are the window's alerts)
    FileItemsSheet {
        objectName: "recentProperties"
        title: qsTr("属性")
        open_: root.page.propertiesName.length > 0
        detail: root.page.propertiesName
        onClosed_: root.page.closeProperties()
    }
    // The archive sheet, shown by the page through the window's sheets.
    Connections {
        target: root.page
        function onSheetsChanged() { root.page.presentArchiveSheet(root.Window.window) }
    }
}
