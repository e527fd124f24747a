import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The cover picker's images and folders as a grid or a list, the paging row under the hits, and
// the searching, empty and loading states. Cells and rows exist only near the viewport; one being
// made is "in view" (the search pages on from there).
Item {
    id: root

    required property CoverPickerViewModel picker
    property bool gridMode: true
    property string selectedId: ""
    // The colour behind the grid (the sheet's), which its cells paint under their names.
    property color background: Colors.surface

    signal activated(var entry)

    // qmllint disable unqualified
    component PagingRow: Item {
        width: parent ? parent.width : 0
        height: root.picker.loadingMoreSearch ? 48 : 0
        visible: root.picker.loadingMoreSearch
        Row {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; running: parent.visible }
            Text { objectName: "coverPickerPaging"; anchors.verticalCenter: parent.verticalCenter; text: qsTr("加载中…"); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
        }
    }
    // qmllint enable unqualified
    component Check: SystemSymbol {
        name: "checkmark.circle.fill"
        color: Colors.accent
    }

    readonly property bool marking: root.picker.search.trim().length > 0

    // What the grid's cells show alike, set once for them all rather than in every cell that
    // scrolls in.
    CoverGridLook {
        id: cellLook
        color: Colors.textPrimary
        fill: root.background
        nameTop: 84 + 6
        overlay: cellOverlay
        FontScaled.size: 11
    }

    GridView {
        id: grid
        objectName: "coverPickerGrid"
        anchors.fill: parent
        anchors.margins: 16
        visible: root.gridMode
        clip: true
        // As many columns of at least 104 as fit, 12 apart: four of 123 at the sheet's width.
        readonly property int columns: Math.max(1, Math.floor((width + 12) / (104 + 12)))
        cellWidth: width / columns
        cellHeight: 84 + 6 + 32 + 12
        model: root.gridMode ? root.picker.rows : null
        keyNavigationEnabled: true
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        TapHandler {
            onTapped: (point) => {
                const cell = grid.itemAt(point.position.x + grid.contentX, point.position.y + grid.contentY)
                if (cell && cell.objectName === "coverPickerCell")
                    cell.activate()
            }
        }
        // Space on the focused cell, which passes the key on to the grid.
        Keys.onSpacePressed: (event) => {
            const cell = grid.Window.activeFocusItem
            if (cell && cell.objectName === "coverPickerCell" && cell.parent === grid.contentItem)
                cell.activate()
            else
                event.accepted = false
        }
        // A plain cell rather than a button control: a folder of a thousand pictures is scrolled
        // through quickly. The grid keeps the cells that scroll out and gives them the entries
        // that scroll in, whose cover, name and mark replace the old ones through the bindings.
        // The cell draws a plain cover (from the thumbnail cache) and its name itself; a tap
        // reaches it through the grid's handler, Space through the grid's keys, and the rarer
        // parts come in its overlay.
        // qmllint disable unqualified
        delegate: CoverGridCell {
            id: cell
            required property string itemId
            required property string name
            required property string plainName
            required property bool isFolder
            required property fileThumb gridThumb
            function activate() { root.activated({id: cell.itemId, name: cell.name, isFolder: cell.isFolder}) }

            objectName: "coverPickerCell"
            width: grid.cellWidth
            height: grid.cellHeight
            thumb: cell.gridThumb
            look: cellLook
            // A searched name is marked by the overlay's Text instead.
            text: root.marking ? "" : cell.plainName
            selected: root.selectedId === cell.itemId
            overlayShown: !cell.plainCover || !cell.hasImage || cell.selected || cell.activeFocus || root.marking
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: cell.name
            Accessible.checkable: !cell.isFolder
            Accessible.checked: cell.selected
            Accessible.onPressAction: cell.activate()
            Component.onCompleted: root.picker.rowDidAppear(cell.itemId)
            GridView.onPooled: cell.visible = false
            GridView.onReused: { cell.visible = true; root.picker.rowDidAppear(cell.itemId) }
        }
        // qmllint enable unqualified
    }

    // A grid cell's rarer parts: a badged thumbnail, a cover still loading, the selection, the
    // focus ring, a marked name. Made by a cell only while it shows one of them.
    Component {
        id: cellOverlay
        // qmllint disable unqualified
        Item {
            id: overlay
            required property var cell
            width: overlay.cell.width
            height: overlay.cell.height
            Rectangle {
                anchors.fill: parent
                visible: overlay.cell.activeFocus
                color: "transparent"
                radius: 8
                border.width: 2
                border.color: Colors.accentMuted
            }
            Item {
                x: Math.round((overlay.cell.width - 84) / 2)
                width: 84
                height: 84
                Loader {
                    anchors.fill: parent
                    active: !overlay.cell.plainCover
                    sourceComponent: FileThumbIcon { thumb: overlay.cell.thumb }
                }
                // A plain cover not in the cache yet: its type's picture meanwhile.
                Image {
                    anchors.fill: parent
                    visible: overlay.cell.plainCover && !overlay.cell.hasImage
                    source: visible ? Icons.bundleImage(overlay.cell.thumb.assetName, "svg", undefined) : ""
                    sourceSize.width: 84
                    sourceSize.height: 84
                    fillMode: Image.PreserveAspectFit
                }
                Rectangle {
                    anchors.fill: parent
                    visible: overlay.cell.selected
                    radius: 8
                    color: "transparent"
                    border.width: 2.5
                    border.color: Colors.accent
                }
                Check {
                    visible: overlay.cell.selected
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    size: 18
                }
            }
            Text {
                y: 84 + 6
                width: parent.width
                visible: root.marking
                text: visible ? root.picker.nameHtml(overlay.cell.name, root.picker.search, Colors.accentText) : ""
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                FontScaled.size: 11
            }
        }
        // qmllint enable unqualified
    }

    ListView {
        id: list
        objectName: "coverPickerList"
        anchors.fill: parent
        topMargin: 4
        bottomMargin: 4
        visible: !root.gridMode
        clip: true
        model: root.gridMode ? null : root.picker.rows
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}
        footer: PagingRow {}
        // qmllint disable deferred-property-id unqualified
        delegate: AbstractButton {
            id: row
            required property string itemId
            required property string name
            required property string plainName
            required property bool isFolder
            required property var listThumb
            objectName: "coverPickerRow"
            readonly property bool selected: root.selectedId === row.itemId
            width: ListView.view.width
            height: 52
            Accessible.role: Accessible.Button
            Accessible.name: row.name
            Accessible.checkable: !row.isFolder
            Accessible.checked: row.selected
            Component.onCompleted: root.picker.rowDidAppear(row.itemId)
            background: Rectangle {
                color: row.selected ? Colors.accentTint : "transparent"
                border.width: row.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Item {
                FileThumbIcon { id: rowThumb; x: 20; anchors.verticalCenter: parent.verticalCenter; thumb: row.listThumb }
                Text {
                    anchors.left: rowThumb.right
                    anchors.leftMargin: 10
                    anchors.right: mark.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.marking ? root.picker.nameHtml(row.name, root.picker.search, Colors.accentText) : row.plainName
                    textFormat: root.marking ? Text.StyledText : Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
                Item {
                    id: mark
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    ClientIcon { visible: row.isFolder; anchors.centerIn: parent; asset: "client_arrow_right"; size: 11; color: Colors.borderStrong }
                    Check { visible: row.selected; anchors.centerIn: parent; size: 16 }
                }
            }
            onClicked: root.activated({id: row.itemId, name: row.name, isFolder: row.isFolder})
        }
        // qmllint enable deferred-property-id unqualified
    }

    Column {
        id: emptyState
        objectName: "coverPickerEmptyState"
        anchors.centerIn: parent
        spacing: 10
        readonly property bool searchText: root.picker.search.length > 0
        visible: root.picker.rows.count === 0 && (emptyState.searchText || !root.picker.loading)
        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !(emptyState.searchText && root.picker.searching)
            name: "photo"
            size: 34
            color: Colors.textQuaternary
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: emptyState.searchText && root.picker.searching
            running: visible
            width: 20
            height: 20
        }
        Text {
            objectName: "coverPickerEmptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            textFormat: Text.PlainText
            text: emptyState.searchText ? (root.picker.searching ? qsTr("正在搜索中…")
                                                             : qsTr("没有找到「%@」相关图片").replace("%@", root.picker.search))
                                    : qsTr("此目录下没有图片")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    BusyIndicator {
        objectName: "coverPickerLoading"
        anchors.centerIn: parent
        running: visible
        visible: root.picker.loading && root.picker.search.length === 0 && root.picker.rows.count === 0
    }
}
