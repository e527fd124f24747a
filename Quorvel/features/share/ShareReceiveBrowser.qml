import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The receive sheet while a share is browsed: information bar, search and "更多", select all with
// the breadcrumb and "反选", the files as a list or a grid (or the empty text), the recent
// destinations and the bottom bar with the count, "举报", the destination menu and "转存".
Item {
    id: root

    required property ShareReceiveViewModel model_

    signal showQR(bool wechat)
    signal pickTarget()

    ShareInfoBar {
        id: info
        width: parent.width
        model_: root.model_
        onShowQR: wechat => root.showQR(wechat)
    }
    Rectangle {
        id: divider1
        anchors.top: info.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }

    // The toolbar row: search field, flexible space, "更多".
    Item {
        id: toolbar
        anchors.top: divider1.bottom
        width: parent.width
        height: 44

        Rectangle {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: searchRow.implicitWidth + 20
            height: 28
            radius: 14
            color: Colors.cardBackground
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? Colors.accent : Colors.borderSubtle

            Row {
                id: searchRow
                anchors.centerIn: parent
                spacing: 6

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: Colors.textTertiary
                }
                TextField {
                    id: search
                    objectName: "searchField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 170
                    padding: 0
                    activeFocusOnTab: true
                    placeholderText: qsTr("搜索当前目录文件")
                    placeholderTextColor: Colors.textTertiaryReadable
                    color: Colors.textPrimary
                    text: root.model_.searchText
                    FontScaled.size: 12
                    background: Item {}
                    Accessible.name: qsTr("搜索当前目录文件")
                    onTextEdited: root.model_.searchText = search.text
                }
                Button {
                    id: clearSearch
                    objectName: "searchClear"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model_.searchText.length > 0
                    width: 16
                    height: 16
                    padding: 0
                    Accessible.name: qsTr("清除")
                    onClicked: root.model_.searchText = ""
                    background: Item {}
                    contentItem: SystemSymbol {
                        name: "xmark.circle.fill"
                        size: AppFontScale.scaledSize(11, AppFontScale.level)
                        color: clearSearch.visualFocus ? Colors.accent : Colors.textTertiary
                    }
                }
            }
        }
        Button {
            id: more
            objectName: "moreButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            height: 32
            leftPadding: 10
            rightPadding: 10
            Accessible.name: qsTr("更多")
            onClicked: panel.visible ? panel.close() : panel.open()
            background: Rectangle {
                radius: 8
                color: panel.visible ? Colors.accentTint : (more.hovered ? Colors.hoverFill : "transparent")
                border.width: more.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 5

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "ellipsis"
                    rotation: 90
                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                    color: panel.visible ? Colors.accent : Colors.iconSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("更多")
                    color: panel.visible ? Colors.accentText : Colors.iconSecondary
                    FontScaled.size: 13
                }
            }
            Rectangle {
                objectName: "filterDot"
                visible: root.model_.typeFilter !== ShareReceiveViewModel.FilterAll
                x: parent.width - width - 3
                y: 5
                width: 6
                height: 6
                radius: 3
                color: Colors.accent
            }
            AppHelp {
                text: qsTr("更多（视图 / 排序 / 筛选）")
            }
            Popup {
                id: panel
                objectName: "sortFilterPopup"
                y: more.height + 6
                x: more.width - width
                padding: 0
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                background: Rectangle {
                    radius: 10
                    color: Colors.surface
                    border.width: 1
                    border.color: Colors.border
                }
                contentItem: ShareSortFilterPanel {
                    model_: root.model_
                }
            }
        }
    }

    // The path row: select all, the crumbs, "反选".
    Rectangle {
        id: pathRow
        anchors.top: toolbar.bottom
        width: parent.width
        height: 44
        color: Colors.cardBackground

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26 - invert.width
            spacing: 6
            clip: true

            SelectCircle {
                objectName: "selectAll"
                anchors.verticalCenter: parent.verticalCenter
                checked_: root.model_.allVisibleSelected
                Accessible.name: qsTr("全选")
                onClicked: root.model_.toggleSelectAll()

                AppHelp {
                    text: qsTr("全选")
                }
            }
            // qmllint disable unqualified
            Repeater {
                model: root.model_.crumbs

                Row {
                    id: crumb
                    required property var modelData
                    required property int index

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: crumb.index > 0
                        asset: "client_arrow_right"
                        size: 9
                        color: Colors.borderStrong
                    }
                    Button {
                        id: crumbButton
                        objectName: "crumb" + crumb.index
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !crumb.modelData.last
                        padding: 2
                        Accessible.name: crumb.modelData.name
                        onClicked: root.model_.goToCrumb(crumb.index)
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: crumbButton.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Text {
                            text: crumb.modelData.name
                            maximumLineCount: 1
                            color: crumb.modelData.last ? Colors.textPrimary : Colors.textSecondaryReadable
                            font.weight: crumb.modelData.last ? Font.Medium : Font.Normal
                            FontScaled.size: 12
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
        Button {
            id: invert
            objectName: "invertSelection"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.model_.visibleCount > 0
            padding: 2
            Accessible.name: qsTr("反选")
            onClicked: root.model_.invertSelection()
            background: Rectangle {
                radius: 4
                color: "transparent"
                border.width: invert.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 5

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.2.squarepath"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: invert.enabled ? Colors.textSecondary : Colors.textTertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("反选")
                    color: invert.enabled ? Colors.textSecondaryReadable : Colors.textTertiaryReadable
                    FontScaled.size: 13
                }
            }
            AppHelp {
                text: qsTr("反选")
            }
        }
    }
    Rectangle {
        id: divider2
        anchors.top: pathRow.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }

    // The file area.
    Item {
        id: area
        anchors.top: divider2.bottom
        anchors.bottom: divider3.top
        width: parent.width

        ListView {
            id: list
            objectName: "fileList"
            anchors.fill: parent
            visible: !root.model_.gridMode && root.model_.visibleCount > 0
            clip: true
            model: visible ? root.model_.rows : []
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: qsTr("文件列表")
            // qmllint disable unqualified
            delegate: ShareReceiveRow {
                required property var modelData
                width: ListView.view.width
                file: modelData
                model_: root.model_
                onSelect: root.model_.toggle(modelData.fid)
                onOpen: root.model_.openEntry(modelData.fid)
                onReport: root.model_.reporting.beginReport(modelData.fid)
            }
            // qmllint enable unqualified
        }
        GridView {
            id: grid
            objectName: "fileGrid"
            readonly property int columns: Math.max(1, Math.floor((width - 24 + 10) / (110 + 10)))
            anchors.fill: parent
            anchors.margins: 12
            visible: root.model_.gridMode && root.model_.visibleCount > 0
            clip: true
            cellWidth: Math.min(160, Math.floor((width + 10) / columns))
            cellHeight: 170
            model: visible ? root.model_.rows : []
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: qsTr("文件列表")
            // qmllint disable unqualified
            delegate: Item {
                id: cell
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight

                ShareReceiveGridCell {
                    width: cell.width - 10
                    height: 160
                    file: cell.modelData
                    model_: root.model_
                    onSelect: root.model_.toggle(cell.modelData.fid)
                    onOpen: root.model_.openEntry(cell.modelData.fid)
                    onReport: root.model_.reporting.beginReport(cell.modelData.fid)
                }
            }
            // qmllint enable unqualified
        }
        Text {
            objectName: "emptyText"
            anchors.centerIn: parent
            visible: root.model_.visibleCount === 0
            text: root.model_.emptyText
            color: Colors.textTertiaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle {
        id: divider3
        anchors.bottom: recent.top
        width: parent.width
        height: 1
        color: Colors.divider
    }

    // The recent destinations.
    ShareRecentTargets {
        id: recent
        objectName: "recentTargets"
        anchors.bottom: bottomBar.top
        width: parent.width
        model_: root.model_
    }

    ShareReceiveBottomBar {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        model_: root.model_
        onPickTarget: root.pickTarget()
    }
}
