import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The tabs of an entry's page (see MediaDetailView): "关联文件" with the file-view modes and the
// sort, the pager, and the files as a list, a grid (the library's cells) or numbers; "关联详情"
// (while there are related entries) with the library's related entries. Right click or the menu
// key on a file opens its menu.
ColumnLayout {
    id: root

    required property MediaDetailPage page
    required property MediaDetailKind kind

    readonly property string prefix: root.kind.library + "Detail"
    readonly property bool showsFiles: root.page.detailTab === "files"

    function openFileMenu(row) {
        fileMenu.row = row
        fileMenu.popup()
    }

    spacing: 10

    // qmllint disable unqualified
    Menu {
        id: fileMenu
        title: qsTr("文件菜单")
        objectName: root.prefix + "FileMenu"
        property var row: ({})
        MenuItem { text: qsTr("播放"); onTriggered: root.page.play(fileMenu.row.index) }
        MenuItem { text: qsTr("下载"); enabled: fileMenu.row.canDownload === true; onTriggered: root.page.download(fileMenu.row.index) }
        MenuSeparator {}
        MenuItem { text: qsTr("上移"); enabled: fileMenu.row.canMoveUp === true; onTriggered: root.page.moveFile(fileMenu.row.index, -1) }
        MenuItem { text: qsTr("下移"); enabled: fileMenu.row.canMoveDown === true; onTriggered: root.page.moveFile(fileMenu.row.index, 1) }
        MenuSeparator {}
        MenuItem {
            id: removeItem
            text: root.kind.removeFileText
            onTriggered: root.page.confirmRemoveFile(fileMenu.row.index)
            // The library that warns draws the words in the danger colour.
            Component.onCompleted: if (root.kind.removeFileInDanger) removeItem.contentItem = dangerText.createObject(removeItem)
        }
    }
    Component {
        id: dangerText
        Text { text: root.kind.removeFileText; color: Colors.dangerText; FontScaled.size: 13 }
    }
    // qmllint enable unqualified

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: root.kind.tabRowHeight > 0 ? root.kind.tabRowHeight : -1
        spacing: root.kind.tabSpacing
        Loader {
            id: filesTab
            sourceComponent: root.kind.tab
            Binding { target: filesTab.item; property: "title"; value: qsTr("关联文件") }
            Binding { target: filesTab.item; property: "count"; value: root.page.fileCount }
            Binding { target: filesTab.item; property: "selected"; value: root.showsFiles }
            Connections {
                target: filesTab.item
                ignoreUnknownSignals: true
                function onClicked() { root.page.detailTab = "files" }
            }
        }
        Loader {
            id: relatedTab
            visible: root.page.childCount > 0
            sourceComponent: root.kind.tab
            Binding { target: relatedTab.item; property: "title"; value: qsTr("关联详情") }
            Binding { target: relatedTab.item; property: "count"; value: root.page.childCount }
            Binding { target: relatedTab.item; property: "selected"; value: !root.showsFiles }
            Connections {
                target: relatedTab.item
                ignoreUnknownSignals: true
                function onClicked() { root.page.detailTab = "related" }
            }
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            id: modesPill
            visible: root.showsFiles
            readonly property real inset: root.kind.modesOnPill ? 2 : 0
            implicitWidth: modes.implicitWidth + 2 * inset
            implicitHeight: modes.implicitHeight + 2 * inset
            radius: 7
            color: root.kind.modesOnPill ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
            Row {
                id: modes
                x: modesPill.inset
                y: modesPill.inset
                spacing: 2
                MediaDetailIconButton {
                    objectName: root.prefix + "ModeList"; asset: "client_list_mode"; tip: qsTr("列表")
                    scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                    current: root.page.fileViewMode === "list"; onClicked: root.page.fileViewMode = "list"
                }
                MediaDetailIconButton {
                    objectName: root.prefix + "ModeGrid"; asset: "client_thumbnail_mode"; tip: qsTr("宫格")
                    scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                    current: root.page.fileViewMode === "grid"; onClicked: root.page.fileViewMode = "grid"
                }
                MediaDetailIconButton {
                    objectName: root.prefix + "ModeNumber"; asset: "client_sequence_number"; tip: qsTr("序号")
                    scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                    current: root.page.fileViewMode === "number"; onClicked: root.page.fileViewMode = "number"
                }
            }
        }
        AbstractButton {
            id: sortButton
            objectName: root.prefix + "Sort"
            visible: root.showsFiles
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: root.page.sortLabel
            onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
            contentItem: Row {
                spacing: 4
                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_sort"
                    size: root.kind.scalesIcons ? AppFontScale.scaledSize(14, AppFontScale.level) : 14
                    color: Colors.textSecondary
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: root.page.sortLabel; color: Colors.textPrimary; FontScaled.size: 12 }
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.kind.sortChevron
                    name: "chevron.down"
                    size: AppFontScale.scaledSize(8, AppFontScale.level)
                    color: Colors.textSecondary
                }
            }
            background: Rectangle { color: "transparent"; radius: 4; border.width: sortButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            Menu {
                id: sortMenu
                title: qsTr("排序菜单")
                objectName: root.prefix + "SortMenu"
                Repeater {
                    model: root.page.sortOptions
                    // qmllint disable unqualified
                    delegate: MenuItem {
                        required property var modelData
                        required property int index
                        text: modelData.name
                        checkable: true
                        checked: modelData.checked
                        onTriggered: root.page.chooseSort(index)
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
    MediaFilePager {
        objectName: root.prefix + "Pager"
        Layout.fillWidth: true
        visible: root.showsFiles && labels.length > 0
        labels: root.showsFiles ? root.page.pageChips : []
        current: root.page.shownPage
        onChosen: (chosenPage) => root.page.filePage = chosenPage
    }
    // files: loading, empty, list, grid or numbers
    Text {
        visible: !root.kind.filesEmptyState && root.showsFiles && root.page.fileCount === 0
        text: root.page.isLoading ? qsTr("加载中…") : qsTr("暂无关联文件")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: root.prefix + "FilesLoading"
        Layout.fillWidth: true
        Layout.minimumHeight: 80
        visible: root.kind.filesEmptyState && root.showsFiles && root.page.fileCount === 0 && root.page.isLoading
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: qsTr("加载中…")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    EmptyStateView {
        objectName: root.prefix + "FilesEmpty"
        Layout.fillWidth: true
        Layout.minimumHeight: 180
        visible: root.kind.filesEmptyState && root.showsFiles && root.page.fileCount === 0 && !root.page.isLoading
        title: "暂无关联文件"
        desc: root.kind.filesEmptyDesc
        iconWidth: 130
    }
    Rectangle {
        id: fileList
        objectName: root.prefix + "FileList"
        Layout.fillWidth: true
        visible: root.showsFiles && root.page.fileViewMode === "list" && root.page.fileCount > 0
        implicitHeight: listColumn.implicitHeight
        radius: 8
        color: Colors.cardBackground
        Column {
            id: listColumn
            width: parent.width
            Repeater {
                model: fileList.visible ? root.page.pageRows : []
                // qmllint disable unqualified
                delegate: AbstractButton {
                    id: fileRow
                    required property var modelData
                    readonly property bool padded: root.kind.paddedFileRows
                    width: listColumn.width
                    implicitHeight: fileRow.padded ? Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding) : 60
                    hoverEnabled: true
                    topPadding: fileRow.padded ? 8 : 0
                    bottomPadding: fileRow.padded ? 8 : 0
                    leftPadding: fileRow.padded ? 10 : 0
                    rightPadding: fileRow.padded ? 12 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    onClicked: root.page.play(modelData.index)
                    Keys.onMenuPressed: root.openFileMenu(fileRow.modelData)
                    TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.openFileMenu(fileRow.modelData) }
                    background: Rectangle {
                        color: fileRow.hovered ? Colors.hoverFill : "transparent"
                        radius: fileRow.padded ? 8 : 0
                        border.width: fileRow.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                        Rectangle {
                            visible: !fileRow.modelData.isLast
                            anchors.bottom: parent.bottom
                            x: fileRow.padded ? 0 : 10
                            width: parent.width - 2 * x
                            height: 1
                            color: Colors.border
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Text {
                            Layout.preferredWidth: 26
                            Layout.leftMargin: fileRow.padded ? 0 : 10
                            text: fileRow.modelData.position
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                        }
                        MediaSquareCover { library: root.kind.library; size: 44; coverUrl: fileRow.modelData.coverUrl }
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
                        MediaDetailIconButton {
                            asset: "client_play"; tip: qsTr("播放"); spokenName: tip + " " + fileRow.modelData.name; iconSize: 18
                            scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                            onClicked: root.page.play(fileRow.modelData.index)
                        }
                        MediaDetailIconButton {
                            asset: "client_download"; tip: qsTr("下载"); spokenName: tip + " " + fileRow.modelData.name
                            scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                            enabled: fileRow.modelData.canDownload; onClicked: root.page.download(fileRow.modelData.index)
                        }
                        MediaDetailIconButton {
                            Layout.rightMargin: fileRow.padded ? 0 : 12
                            asset: "client_delete"; tip: qsTr("删除"); spokenName: tip + " " + fileRow.modelData.name; tint: Colors.red
                            scalesIcon: root.kind.scalesIcons; currentFill: root.kind.currentModeFill
                            onClicked: root.page.confirmRemoveFile(fileRow.modelData.index)
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
    // A positioner, not a layout: a layout arranges the cells the Repeater remade (every page,
    // every width) only at its next polish, and fails on the deleted ones when it is resized
    // before then. It takes the whole width, which the page measures for its columns; each cell
    // sizes itself to its column's whole pixels.
    Grid {
        id: fileGrid
        objectName: root.prefix + "FileGrid"
        Layout.fillWidth: true
        visible: root.showsFiles && root.page.fileViewMode === "grid" && root.page.fileCount > 0
        columns: root.page.gridColumns
        columnSpacing: 16
        rowSpacing: 18
        onWidthChanged: if (visible) root.page.gridWidth = width
        onVisibleChanged: if (visible) root.page.gridWidth = width
        Repeater {
            model: fileGrid.visible ? root.page.pageRows : []
            delegate: root.kind.fileGridCell
        }
    }
    Flow {
        id: fileNumbers
        objectName: root.prefix + "FileNumbers"
        Layout.fillWidth: true
        visible: root.showsFiles && root.page.fileViewMode === "number" && root.page.fileCount > 0
        spacing: 8
        Repeater {
            model: fileNumbers.visible ? root.page.pageRows : []
            // qmllint disable unqualified
            delegate: MediaNumberPill {
                required property var modelData
                library: root.kind.library
                number: modelData.index + 1
                name: modelData.name
                onClicked: root.page.play(modelData.index)
                onMenuRequested: root.openFileMenu(modelData)
            }
            // qmllint enable unqualified
        }
    }
    // the related entries
    Loader {
        Layout.fillWidth: true
        visible: !root.showsFiles
        sourceComponent: root.kind.relatedEntries
    }
}
