import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `browsingView`: the path bar, the selection toolbar, the folder's entries a page at a time and
// the extraction buttons. Buttons only record the wish; the sheet asks for the folder.
ColumnLayout {
    id: root

    required property ArchivePreviewSheetModel sheet

    spacing: 0

    // The path bar: "全部" and the levels down to the folder shown, scrolling sideways.
    Flickable {
        objectName: "archivePathBar"
        Layout.fillWidth: true
        implicitHeight: crumbRow.implicitHeight
        contentWidth: crumbRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: crumbRow
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 10
            spacing: 4
            // qmllint disable unqualified
            Repeater {
                model: root.sheet.crumbs
                Row {
                    id: crumb
                    required property var modelData
                    required property int index
                    spacing: 4
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: crumb.index > 0
                        asset: "client_arrow_right"
                        size: 10
                        color: Colors.outlineStrong
                    }
                    AbstractButton {
                        id: crumbButton
                        objectName: "archiveCrumb" + crumb.index
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !crumb.modelData.current
                        Accessible.role: Accessible.Button
                        Accessible.name: crumb.modelData.title
                        onClicked: root.sheet.goToPathLevel(crumb.index)
                        background: Rectangle {
                            color: "transparent"
                            border.width: crumbButton.visualFocus ? 1 : 0
                            border.color: Colors.accentMuted
                            radius: 3
                        }
                        contentItem: Text {
                            text: crumb.modelData.title
                            textFormat: Text.PlainText
                            color: crumb.modelData.current ? Colors.textPrimary : Colors.accentText
                            FontScaled.size: 13
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Colors.divider
    }

    // The selection toolbar.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 9
        Layout.bottomMargin: 9
        spacing: 16
        PlainCheckRow {
            id: selectAll
            objectName: "archiveSelectAll"
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("全选")
            Accessible.checkable: true
            checked: root.sheet.allSelected
            Accessible.checked: root.sheet.allSelected
            onClicked: root.sheet.toggleSelectAll()
            background: Rectangle {
                color: "transparent"
                border.width: selectAll.visualFocus ? 1 : 0
                border.color: Colors.accentMuted
                radius: 3
            }
            contentItem: Row {
                spacing: 6
                ArchiveCheckbox {
                    objectName: "archiveSelectAllBox"
                    anchors.verticalCenter: parent.verticalCenter
                    on: root.sheet.allSelected
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("全选")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                }
            }
        }
        AbstractButton {
            id: invert
            objectName: "archiveInvert"
            enabled: root.sheet.hasEntries
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("反选")
            onClicked: root.sheet.invertSelection()
            readonly property color tone: enabled ? Colors.textSecondary : Colors.textTertiary
            background: Rectangle {
                color: "transparent"
                border.width: invert.visualFocus ? 1 : 0
                border.color: Colors.accentMuted
                radius: 3
            }
            contentItem: Row {
                spacing: 5
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.2.squarepath"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: invert.tone
                }
                Text {
                    objectName: "archiveInvertText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("反选")
                    color: invert.tone
                    FontScaled.size: 13
                }
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "archiveSelectionCount"
            visible: root.sheet.selectionCount > 0
            text: root.sheet.selectionText
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Colors.divider
    }

    // The entries: the indicator while a fresh listing loads, the rows, or an empty folder.
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        BusyIndicator {
            objectName: "archiveListLoading"
            anchors.centerIn: parent
            visible: root.sheet.listState === ArchivePreviewSheetModel.ListLoading
            running: visible
            Accessible.ignored: true
        }
        ListView {
            id: list
            objectName: "archiveEntries"
            anchors.fill: parent
            visible: root.sheet.listState === ArchivePreviewSheetModel.ListEntries
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.sheet.rows
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // qmllint disable unqualified deferred-property-id
            delegate: ArchiveEntryRow {
                id: entryRow
                sheet: root.sheet
                width: ListView.view.width
                ListView.onPooled: entryRow.visible = false
                ListView.onReused: entryRow.visible = true
            }
            footer: AbstractButton {
                id: loadMoreRow
                objectName: "archiveLoadMore"
                width: ListView.view.width
                visible: root.sheet.hasMore
                height: visible ? implicitHeight : 0
                Accessible.role: Accessible.Button
                Accessible.name: root.sheet.loadingMore ? qsTr("加载中…") : qsTr("加载更多")
                onClicked: root.sheet.loadMore()
                background: Rectangle {
                    color: loadMoreRow.visualFocus ? Colors.hoverFill : "transparent"
                }
                contentItem: Item {
                    implicitHeight: moreRow.implicitHeight + 24
                    Row {
                        id: moreRow
                        anchors.centerIn: parent
                        spacing: 6
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.sheet.loadingMore
                            running: visible
                            implicitWidth: 16
                            implicitHeight: 16
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.sheet.loadingMore ? qsTr("加载中…") : qsTr("加载更多")
                            color: Colors.accentText
                            FontScaled.size: 13
                        }
                    }
                }
            }
            // qmllint enable unqualified deferred-property-id
        }
        ArchivePlaceholder {
            objectName: "archiveEmpty"
            anchors.fill: parent
            visible: root.sheet.listState === ArchivePreviewSheetModel.ListEmpty
            symbol: "tray"
            message: "该目录为空"
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Colors.divider
    }

    // The extraction buttons.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 10
        Item { Layout.fillWidth: true }
        PCModalButton {
            objectName: "archiveBrowserCancel"
            title: "取消"
            onClicked: root.sheet.close()
        }
        PCModalButton {
            objectName: "archiveExtractSelected"
            title: root.sheet.extractSelectedTitle
            enabled: root.sheet.selectionCount > 0
            opacity: enabled ? 1 : 0.5
            onClicked: root.sheet.extractSelectedTo()
        }
        PCModalButton {
            objectName: "archiveExtractAll"
            title: "全部解压"
            primary: true
            onClicked: root.sheet.extractAllTo()
        }
    }
}
