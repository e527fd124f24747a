import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TransferView`: the transfer manager page: kind tabs with their badges, start and pause all,
// the search field, the sub-list tabs with counts, the selection bar, the speed chip, the
// clear-completed button, and the table of rows (or the empty state). Every action goes through
// the model; the page clears nothing itself when a tab is pressed.
FocusScope {
    id: root

    required property TransferViewModel model
    readonly property bool dark: Colors.scheme === Colors.Dark
    readonly property color controlTrack: dark ? "#2C2C2E" : "#F2F5F8"
    readonly property color iconForeground: dark ? "#98989D" : "#64707A"
    readonly property color selectedFill: dark ? "#1E3A5F" : "#EAF2FF"
    readonly property color amber: dark ? "#FFB340" : "#FFA000"
    readonly property bool hasSelection: root.model.selectedIds.length > 0
    // Bumped by the model whenever it announces a change.
    readonly property int revision: root.model.revision

    Component.onCompleted: root.model.shown = true
    Component.onDestruction: root.model.shown = false

    Keys.onEscapePressed: event => {
        if (searchField.activeFocus) {
            root.forceActiveFocus()
        } else if (root.hasSelection) {
            root.model.selectedIds = []
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.windowBackground
        MouseArea {
            anchors.fill: parent
            onClicked: root.model.selectedIds = []
        }
    }

    component ToolButtonLabel: Rectangle {
        id: tool
        property string asset
        property string title
        property real verticalMargin: 7
        property color tint: Colors.textSecondary
        signal activated()
        implicitWidth: toolRow.implicitWidth + 20
        implicitHeight: toolRow.implicitHeight + 2 * verticalMargin
        color: toolArea.containsMouse ? Colors.hoverFill : "transparent"
        radius: 6
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(tool.title)
        Accessible.onPressAction: tool.activated()
        Keys.onSpacePressed: tool.activated()
        Keys.onReturnPressed: tool.activated()
        Keys.onEnterPressed: tool.activated()
        FocusFrame { radius: tool.radius }
        Row {
            id: toolRow
            anchors.centerIn: parent
            spacing: 4
            ClientIcon { asset: tool.asset; size: 13; color: tool.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: qsTr(tool.title)
                color: Colors.readableText(tool.tint, Colors.scheme)
                FontScaled.size: 11
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea {
            id: toolArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: tool.activated()
        }
    }

    component Divider14: Rectangle {
        width: 1
        height: 14
        color: Colors.border
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    Column {
        id: page
        anchors.fill: parent

        // ---- header row
        Item {
            width: page.width
            height: headerRow.implicitHeight + 20
            Row {
                id: kindTabs
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    width: kindRow.implicitWidth + 4
                    height: kindRow.implicitHeight + 4
                    radius: 9
                    color: root.controlTrack
                    Row {
                        id: kindRow
                        x: 2
                        y: 2
                        spacing: 2
                        // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
                        // properties as unqualified; they resolve, and the screen tests fail on any that does not.
                        // qmllint disable unqualified
                        Repeater {
                            model: [{ key: "上传", asset: "client_recent_upload", index: TransferViewModel.UploadsTab },
                                    { key: "下载", asset: "client_download_package", index: TransferViewModel.DownloadsTab }]
                            delegate: Rectangle {
                                id: kindTab
                                required property var modelData
                                readonly property bool selected: root.model.kindIndex === modelData.index
                                readonly property int badge: (root.revision, root.model.activeCountOf(modelData.index === TransferViewModel.DownloadsTab))
                                objectName: "kindTab" + modelData.index
                                width: kindLabel.implicitWidth + 24
                                height: kindLabel.implicitHeight + 12
                                radius: 7
                                color: selected ? root.selectedFill : "transparent"
                                activeFocusOnTab: true
                                Accessible.role: Accessible.PageTab
                                Accessible.name: qsTr(modelData.key)
                                Accessible.selected: selected
                                Accessible.onPressAction: root.model.kindIndex = modelData.index
                                Keys.onSpacePressed: root.model.kindIndex = modelData.index
                                Keys.onReturnPressed: root.model.kindIndex = modelData.index
                                Keys.onEnterPressed: root.model.kindIndex = modelData.index
                                FocusFrame { radius: kindTab.radius }
                                Row {
                                    id: kindLabel
                                    anchors.centerIn: parent
                                    spacing: 5
                                    ClientIcon {
                                        asset: kindTab.modelData.asset
                                        size: 15
                                        color: kindTab.selected ? Colors.accent : Colors.textSecondary
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Text {
                                        text: qsTr(kindTab.modelData.key)
                                        color: kindTab.selected ? Colors.accentText : Colors.textSecondaryReadable
                                        font.weight: kindTab.selected ? Font.DemiBold : Font.Normal
                                        FontScaled.size: 13
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Rectangle {
                                        visible: kindTab.badge >= 1
                                        width: badgeText.implicitWidth + 10
                                        height: badgeText.implicitHeight + 2
                                        radius: height / 2
                                        color: Colors.dangerFill
                                        anchors.verticalCenter: parent.verticalCenter
                                        Text {
                                            id: badgeText
                                            anchors.centerIn: parent
                                            text: kindTab.badge
                                            color: "white"
                                            font.weight: Font.Medium
                                            FontScaled.size: 10
                                        }
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.model.kindIndex = kindTab.modelData.index
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Row {
                id: headerRow
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Rectangle {
                    width: bulkRow.implicitWidth
                    height: bulkRow.implicitHeight
                    radius: 6
                    color: "transparent"
                    border.color: Colors.border
                    border.width: 1
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        id: bulkRow
                        ToolButtonLabel {
                            objectName: "startAll"
                            asset: "client_play"
                            title: "全部开始"
                            tint: root.iconForeground
                            onActivated: root.model.startAll()
                        }
                        Divider14 {}
                        ToolButtonLabel {
                            objectName: "pauseAll"
                            asset: "client_pause"
                            title: "全部暂停"
                            tint: root.iconForeground
                            onActivated: root.model.stopAll()
                        }
                    }
                }
                Rectangle {
                    width: 190
                    height: searchRow.implicitHeight + 12
                    radius: 6
                    color: root.controlTrack
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        id: searchRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        ClientIcon {
                            asset: "client_search"
                            size: 14
                            color: Colors.textTertiary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        TextInput {
                            id: searchField
                            objectName: "searchField"
                            width: 190 - 16 - 14 - 6 - (clearSearch.visible ? clearSearch.width + 6 : 0)
                            clip: true
                            color: Colors.textPrimary
                            FontScaled.size: 12
                            activeFocusOnTab: true
                            text: root.model.searchText
                            onTextEdited: root.model.searchText = text
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.EditableText
                            Accessible.name: qsTr("搜索传输任务")
                            Text {
                                visible: searchField.text.length === 0
                                text: qsTr("搜索传输任务")
                                color: Colors.textTertiaryReadable
                                font: searchField.font
                            }
                        }
                        Text {
                            id: clearSearch
                            objectName: "clearSearch"
                            visible: root.model.searchText.length > 0
                            text: "\u2715"
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                            anchors.verticalCenter: parent.verticalCenter
                            activeFocusOnTab: true
                            Keys.onSpacePressed: root.model.searchText = ""
                            Keys.onReturnPressed: root.model.searchText = ""
                            Keys.onEnterPressed: root.model.searchText = ""
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("清除")
                            Accessible.onPressAction: root.model.searchText = ""
                            FocusFrame { anchors.margins: -2; radius: 3 }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.model.searchText = ""
                            }
                        }
                    }
                }
            }
        }

        // ---- group row
        Item {
            width: page.width
            height: groupTabsBox.height + 8
            Rectangle {
                id: groupTabsBox
                anchors.left: parent.left
                anchors.leftMargin: 12
                width: groupRow.implicitWidth + 4
                height: groupRow.implicitHeight + 4
                radius: 8
                color: root.controlTrack
                Row {
                    id: groupRow
                    x: 2
                    y: 2
                    spacing: 2
                    // qmllint disable unqualified
                    Repeater {
                        model: 3
                        delegate: Rectangle {
                            id: groupTab
                            required property int index
                            readonly property bool selected: root.model.groupIndex === index
                            readonly property string title: (root.revision, root.model.groupTitle(index))
                            readonly property int count: (root.revision, root.model.countOf(index))
                            objectName: "groupTab" + index
                            width: groupLabel.implicitWidth + 24
                            height: groupLabel.implicitHeight + 10
                            radius: 6
                            color: selected ? (root.dark ? "#3A3A3C" : "white") : "transparent"
                            activeFocusOnTab: true
                            Accessible.role: Accessible.PageTab
                            Accessible.name: qsTr(title)
                            Accessible.selected: selected
                            Accessible.onPressAction: root.model.groupIndex = index
                            Keys.onSpacePressed: root.model.groupIndex = index
                            Keys.onReturnPressed: root.model.groupIndex = index
                            Keys.onEnterPressed: root.model.groupIndex = index
                            FocusFrame { radius: groupTab.radius }
                            Row {
                                id: groupLabel
                                anchors.centerIn: parent
                                spacing: 6
                                Text {
                                    text: qsTr(groupTab.title)
                                    color: groupTab.selected ? Colors.textPrimary : Colors.textSecondaryReadable
                                    font.weight: groupTab.selected ? Font.DemiBold : Font.Normal
                                    FontScaled.size: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Rectangle {
                                    width: countText.implicitWidth + 10
                                    height: countText.implicitHeight + 2
                                    radius: height / 2
                                    color: groupTab.selected ? root.selectedFill : (root.dark ? "#3A3A3C" : "#E6EAEE")
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text {
                                        id: countText
                                        anchors.centerIn: parent
                                        text: groupTab.count
                                        // The count's thin digits on the grey pill read faint in the tertiary grey.
                                        color: groupTab.selected ? Colors.accentText : Colors.textSecondaryReadable
                                        font.family: "monospace"
                                        FontScaled.size: 10
                                    }
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.model.groupIndex = groupTab.index
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: groupTabsBox.verticalCenter
                spacing: 8
                // Non-members on the download tab see the membership hint; a selection covers it
                // with the selection bar, the two sharing their right edge.
                Item {
                    readonly property bool hinted: root.model.kindIndex === TransferViewModel.DownloadsTab && !root.model.vip
                    visible: hinted || root.hasSelection
                    width: Math.max(hinted ? vipHint.width : 0, root.hasSelection ? selectionBar.width : 0)
                    height: Math.max(vipHint.height, selectionBar.height)
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        id: vipHint
                        objectName: "vipHint"
                        visible: parent.hinted
                        opacity: root.hasSelection ? 0 : 1
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: hintRow.implicitWidth + 20
                        height: hintRow.implicitHeight + 10
                        radius: 8
                        color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.1)
                        Row {
                            id: hintRow
                            anchors.centerIn: parent
                            spacing: 6
                            SystemSymbol {
                                name: "bolt.fill"
                                size: 11
                                color: root.amber
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: qsTr("升级VIP即可享受高速下载通道")
                                color: root.dark ? "#FFB25C" : "#9E5A00"
                                FontScaled.size: 12
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            VipButtonLabel {
                                objectName: "upgradeVip"
                                enabled: !root.hasSelection
                                title: "升级VIP"
                                onActivated: root.model.openVIPPurchase()
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    Rectangle {
                        id: selectionBar
                    objectName: "selectionBar"
                        visible: root.hasSelection
                        width: selectionRow.implicitWidth
                        height: selectionRow.implicitHeight
                        radius: 6
                        color: "transparent"
                        border.color: Colors.border
                        border.width: 1
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            id: selectionRow
                            ToolButtonLabel {
                                objectName: "resumeSelected"
                                asset: "client_play"
                                title: "开始"
                                verticalMargin: 6
                                tint: Colors.textSecondary
                                onActivated: root.model.resumeRows(root.model.selectedVisible())
                            }
                            Divider14 {}
                            ToolButtonLabel {
                                objectName: "pauseSelected"
                                asset: "client_pause"
                                title: "暂停"
                                verticalMargin: 6
                                tint: Colors.textSecondary
                                onActivated: root.model.pauseRows(root.model.selectedVisible())
                            }
                            Divider14 {}
                            ToolButtonLabel {
                                objectName: "deleteSelected"
                                asset: "client_delete"
                                title: "删除"
                                verticalMargin: 6
                                tint: Colors.textSecondary
                                onActivated: root.model.confirmDelete(root, root.model.selectedVisible())
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "speedChip"
                    readonly property real speed: (root.revision, root.model.totalSpeed())
                    visible: speed >= 1
                    width: speedRow.implicitWidth + 20
                    height: speedRow.implicitHeight + 10
                    radius: 8
                    color: root.selectedFill
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        id: speedRow
                        anchors.centerIn: parent
                        spacing: 5
                        ClientIcon {
                            asset: root.model.kindIndex === TransferViewModel.DownloadsTab ? "client_download_package" : "client_recent_upload"
                            size: 13
                            color: Colors.accent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: (root.revision, root.model.speedText())
                            color: Colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                ToolButtonLabel {
                    objectName: "clearCompleted"
                    visible: !root.hasSelection && root.model.groupIndex === TransferViewModel.CompletedTab
                             && (root.revision, root.model.countOf(TransferViewModel.CompletedTab)) > 0
                    asset: "client_delete"
                    title: "清空已完成"
                    verticalMargin: 5
                    tint: Colors.textSecondary
                    onActivated: root.model.confirmClearCompleted(root)
                }
            }
        }

        Rectangle {
            width: page.width
            height: 1
            color: Colors.divider
        }

        // ---- content
        Item {
            width: page.width
            height: page.height - y

            EmptyStateView {
                objectName: "emptyState"
                anchors.fill: parent
                visible: root.model.rows.count === 0
                title: (root.revision, root.model.emptyTitle())
            }

            TransferTable {
                objectName: "transferTable"
                anchors.fill: parent
                visible: root.model.rows.count > 0
                model: root.model
                selectedFill: root.selectedFill
                onDeleteRequested: ids => root.model.confirmDelete(root, ids)
                onRevealRequested: rowId => root.model.openRow(rowId)
                onDetailRequested: rowId => root.model.showDetail(root, rowId)
            }
        }
    }
}
