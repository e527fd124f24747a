import QtQuick
import Quorvel

// The transfer table: sort buttons over the five columns and one delegate per row, fed by the
// model's list model (changed in place, so delegates and the scroll position stay). Click,
// Shift- and Ctrl-click select; the row under the pointer is reported to the model once per
// change and cleared on leaving.
FocusScope {
    id: root

    required property TransferViewModel model
    property color selectedFill
    // The fill of a row not selected: the page's own background. An opaque row scrolls several
    // times faster under the software renderer than a see-through one.
    property color rowFill: Colors.windowBackground
    signal deleteRequested(var ids)
    signal revealRequested(string rowId)
    signal detailRequested(string rowId)

    readonly property real addedWidth: 130
    readonly property real statusWidth: 180
    readonly property real sizeWidth: 80
    readonly property real actionsWidth: 100
    readonly property real nameWidth: Math.max(120, width - 24 - addedWidth - statusWidth - sizeWidth - actionsWidth)
    property int anchorIndex: -1
    // The ids the row menu acts on: the selection when the row is in it, else the row alone.
    property var menuIds: []

    // Opens the row menu at a point of `at` (the row clicked, or the list for the menu key).
    function openMenu(rowId, at, x, y) {
        const selected = Array.from(root.model.selectedIds)
        root.menuIds = selected.includes(rowId) ? selected : [rowId]
        rowMenu.popup(at, x, y)
    }

    AppMenu {
        id: rowMenu
        title: qsTr("任务菜单")
        objectName: "rowMenu"
        AppMenuItem {
            objectName: "menuDetail"
            visible: root.menuIds.length === 1
            height: visible ? implicitHeight : 0
            text: qsTr("任务详情")
            onTriggered: root.detailRequested(root.menuIds[0])
        }
        AppMenuSeparator {
            visible: root.menuIds.length === 1
            height: visible ? implicitHeight : 0
        }
        AppMenuItem {
            objectName: "menuResume"
            text: qsTr("开始/重试")
            onTriggered: root.menuIds.forEach(id => root.model.resumeRows([id]))
        }
        AppMenuItem {
            objectName: "menuPause"
            text: qsTr("暂停")
            onTriggered: root.menuIds.forEach(id => root.model.pauseRows([id]))
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "menuDelete"
            text: qsTr("删除")
            onTriggered: if (root.menuIds.length > 0) root.deleteRequested(root.menuIds)
        }
    }

    function selectAt(index, modifiers) {
        const ids = []
        if (modifiers & Qt.ShiftModifier && root.anchorIndex >= 0) {
            const from = Math.min(root.anchorIndex, index)
            const to = Math.max(root.anchorIndex, index)
            for (let i = from; i <= to; ++i)
                ids.push(root.model.rowIdAt(i))
            root.model.selectedIds = ids.filter(id => id.length > 0)
            return
        }
        const id = root.model.rowIdAt(index)
        if (modifiers & Qt.ControlModifier) {
            const current = root.model.selectedIds.slice()
            const at = current.indexOf(id)
            if (at >= 0)
                current.splice(at, 1)
            else
                current.push(id)
            root.model.selectedIds = current
        } else {
            root.model.selectedIds = [id]
        }
        root.anchorIndex = index
    }

    component SortHeader: Item {
        id: header
        required property TransferViewModel viewModel
        property string title
        property int field: -1
        readonly property bool active: field >= 0 && header.viewModel.sortField === field
        height: parent ? parent.height : 0
        activeFocusOnTab: field >= 0
        Accessible.role: field >= 0 ? Accessible.Button : Accessible.ColumnHeader
        Accessible.name: qsTr(header.title)
        Accessible.onPressAction: header.toggle()
        Keys.onSpacePressed: header.toggle()
        Keys.onReturnPressed: header.toggle()
        Keys.onEnterPressed: header.toggle()
        function toggle() {
            if (field < 0)
                return
            header.viewModel.sortBy(field, active ? !header.viewModel.sortAscending : true)
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 4
            Text {
                text: qsTr(header.title)
                color: header.active ? Colors.textPrimary : Colors.textSecondaryReadable
                font.weight: Font.Medium
                FontScaled.size: 11
            }
            Text {
                visible: header.active
                text: header.viewModel.sortAscending ? "\u25B2" : "\u25BC"
                color: Colors.textTertiaryReadable
                FontScaled.size: 8
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: header.field >= 0
            onClicked: header.toggle()
        }
        FocusFrame {}
    }

    Row {
        id: headerRow
        x: 12
        width: root.width - 24
        height: 28
        SortHeader { viewModel: root.model; objectName: "sortName"; width: root.nameWidth; title: "文件名"; field: 0 }
        SortHeader { viewModel: root.model; objectName: "sortAdded"; width: root.addedWidth; title: "添加时间"; field: 1 }
        SortHeader { viewModel: root.model; objectName: "sortStatus"; width: root.statusWidth; title: "状态/进度"; field: 2 }
        SortHeader { viewModel: root.model; objectName: "sortSize"; width: root.sizeWidth; title: "大小"; field: 3 }
        SortHeader { viewModel: root.model; width: root.actionsWidth; title: "操作" }
    }

    ListView {
        id: list
        objectName: "transferList"
        anchors.top: headerRow.bottom
        anchors.bottom: parent.bottom
        x: 12
        width: root.width - 24
        clip: true
        model: root.model.rows
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.Table
        Accessible.name: qsTr("传输管理")
        // The menu key opens the row menu of the current row.
        Keys.onMenuPressed: {
            const id = root.model.rowIdAt(list.currentIndex)
            if (id.length > 0 && list.currentItem)
                root.openMenu(id, list.currentItem, 40, list.currentItem.height / 2)
        }
        Keys.onReturnPressed: {
            const id = root.model.rowIdAt(list.currentIndex)
            if (id.length > 0 && !root.model.openFinishedRow(id))
                root.detailRequested(id)
        }
        // A scroll under a still pointer puts another row under it.
        onContentYChanged: hoverTracker.report()

        HoverHandler {
            id: hoverTracker
            function report() {
                if (!hovered) {
                    root.model.hoverRow(-1)
                    return
                }
                root.model.hoverRow(list.indexAt(point.position.x, point.position.y + list.contentY))
            }
            onPointChanged: report()
            onHoveredChanged: report()
        }

        // Qt 6.4's qmllint reads the ids of this file inside a delegate with required properties as
        // unqualified; they resolve, and the screen tests fail on any that does not.
        // qmllint disable unqualified
        delegate: Item {
            id: rowItem
            required property int index
            required property string rowId
            required property string fileName
            required property string subtitle
            required property string statusLabel
            required property bool isPaused
            required property bool isRunning
            required property bool isPreparing
            required property bool isCompleted
            required property bool isFailed
            required property bool hasRevealPath
            required property bool hasCloudDirectory
            required property bool isFolder
            required property real progress
            required property int percent
            required property string speedText
            required property string errorText
            required property double totalBytes
            required property bool isHovered
            required property string iconAsset
            readonly property bool selected: root.model.selectedIds.indexOf(rowId) >= 0
            readonly property color rowColor: isPaused ? "#8E8E93" : Colors.accent
            // The actions this row offers, as [icon, title, verb].
            readonly property var actions: rowItem.isCompleted
                       ? (rowItem.hasCloudDirectory
                          ? [["client_info", "任务详情", "info"], ["client_open_file", "查看", "open"], ["client_delete", "删除记录", "delete"]]
                          : rowItem.hasRevealPath
                          ? [["client_info", "任务详情", "info"], ["client_open_file", "打开所在位置", "reveal"], ["client_delete", "删除记录", "delete"]]
                          : [["client_info", "任务详情", "info"], ["client_delete", "删除记录", "delete"]])
                       : rowItem.isFailed
                       ? [["client_info", "任务详情", "info"], ["client_refresh", "重试", "resume"], ["client_delete", "删除", "delete"]]
                       : [["client_info", "任务详情", "info"], [rowItem.isPaused ? "client_play" : "client_pause", rowItem.isPaused ? "开始" : "暂停",
                           rowItem.isPaused ? "resume" : "pause"], ["client_delete", "删除", "delete"]]

            objectName: "row-" + rowId
            width: list.width
            height: 52
            Accessible.role: Accessible.Row
            Accessible.name: fileName
            Accessible.selected: selected
            // A row kept aside for reuse still holds the transfer it last showed: hidden, it is
            // gone for the screen reader too until it shows another.
            ListView.onPooled: rowItem.visible = false
            ListView.onReused: rowItem.visible = true

            // The row the arrows and Return act on, while the list holds the focus.
            FocusFrame {
                z: 1
                radius: 6
                shown: list.activeFocus && rowItem.ListView.isCurrentItem
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => {
                    if (mouse.button === Qt.RightButton)
                        root.openMenu(rowItem.rowId, rowItem, mouse.x, mouse.y)
                    else
                        root.selectAt(rowItem.index, mouse.modifiers)
                }
                onDoubleClicked: mouse => {
                    if (mouse.button === Qt.LeftButton && !root.model.openFinishedRow(rowItem.rowId))
                        root.detailRequested(rowItem.rowId)
                }
            }
            // The fill and the row's one-line texts, painted in one picture: the software renderer
            // only copies it while the list scrolls.
            RowCanvas {
                anchors.fill: parent
                fill: rowItem.selected ? root.selectedFill : root.rowFill

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Colors.borderSubtle
                }
                Row {
                    anchors.fill: parent
                    // name
                    Item {
                        width: root.nameWidth
                        height: parent.height
                        // The type icons are few: taken from the image cache rather than drawn anew
                        // for every row that scrolls in.
                        Image {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 26
                            height: 26
                            source: Icons.bundleImage(rowItem.iconAsset, "svg", undefined)
                            sourceSize.width: 26
                            sourceSize.height: 26
                            fillMode: Image.PreserveAspectFit
                            Accessible.ignored: true
                        }
                        Column {
                            x: 8 + 26 + 8
                            width: parent.width - 16 - 26 - 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            RowText {
                                width: parent.width
                                text: rowItem.fileName
                                elide: Text.ElideMiddle
                                color: Colors.textPrimary
                                FontScaled.size: 13
                            }
                            RowText {
                                width: parent.width
                                text: rowItem.subtitle
                                elide: Text.ElideRight
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 10
                            }
                        }
                    }
                    Item {
                        width: root.addedWidth
                        height: parent.height
                        // Made for the row under the pointer only.
                        Loader {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            active: root.model.kindIndex === TransferViewModel.DownloadsTab && !root.model.vip && !rowItem.isCompleted && rowItem.isHovered
                            sourceComponent: VipButtonLabel {
                                objectName: "speedUp"
                                title: "立即提速"
                                onActivated: root.model.openVIPPurchase()
                            }
                        }
                    }
                    // status
                    Item {
                        width: root.statusWidth
                        height: parent.height
                        Column {
                            visible: !rowItem.isCompleted && !rowItem.isFailed
                            x: 8
                            width: parent.width - 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            Rectangle {
                                objectName: "progressTrack"
                                width: parent.width
                                height: 4
                                radius: 2
                                color: Colors.scheme === Colors.Dark ? "#2C2C2E" : "#F2F5F8"
                                Rectangle {
                                    width: rowItem.isPreparing ? parent.width * 0.3 : parent.width * Math.max(0, Math.min(1, rowItem.progress))
                                    height: parent.height
                                    radius: 2
                                    color: rowItem.rowColor
                                    opacity: rowItem.isPreparing ? 0.5 : 1
                                }
                            }
                            RowText {
                                objectName: "statusLine"
                                text: qsTr(rowItem.statusLabel)
                                      + (rowItem.isRunning ? "  " + rowItem.speedText : "")
                                      + (rowItem.isPreparing ? "" : "  " + rowItem.percent + "%")
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 10
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Text {
                            objectName: "rowErrorText"
                            visible: rowItem.isFailed
                            x: 8
                            width: parent.width - 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowItem.errorText
                            color: Colors.dangerText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            FontScaled.size: 11
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            AppHelp { text: rowItem.errorText }
                        }
                        RowText {
                            visible: rowItem.isCompleted
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u2713 " + qsTr("已完成")
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: qsTr("已完成")
                        }
                    }
                    // size
                    Item {
                        width: root.sizeWidth
                        height: parent.height
                        RowText {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.model.sizeText(rowItem.totalBytes)
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 12
                        }
                    }
                    // actions
                    Row {
                        width: root.actionsWidth
                        height: parent.height
                        spacing: 6
                        leftPadding: 8
                        // One slot per position, rebound when a reused row shows another transfer.
                        Repeater {
                            model: 3
                            delegate: Rectangle {
                                id: action
                                required property int index
                                readonly property var modelData: index < rowItem.actions.length ? rowItem.actions[index] : ["client_info", "", ""]
                                visible: modelData[2].length > 0
                                objectName: "action-" + modelData[2]
                                width: 22
                                height: 22
                                radius: 5
                                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                color: Colors.subtleFill
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr(modelData[1])
                                Accessible.onPressAction: action.run()
                                Keys.onSpacePressed: action.run()
                                Keys.onReturnPressed: action.run()
                                Keys.onEnterPressed: action.run()
                                function run() {
                                    const verb = modelData[2]
                                    if (verb === "pause")
                                        root.model.pauseRows([rowItem.rowId])
                                    else if (verb === "resume")
                                        root.model.resumeRows([rowItem.rowId])
                                    else if (verb === "delete")
                                        root.deleteRequested([rowItem.rowId])
                                    else if (verb === "info")
                                        root.detailRequested(rowItem.rowId)
                                    else
                                        root.revealRequested(rowItem.rowId)
                                }
                                ClientIcon {
                                    anchors.centerIn: parent
                                    asset: action.modelData[0]
                                    size: 13
                                    color: action.modelData[2] === "delete" ? Colors.red
                                           : (Colors.scheme === Colors.Dark ? "#98989D" : "#64707A")
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: action.run()
                                }
                                FocusFrame { radius: 5 }
                            }
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
