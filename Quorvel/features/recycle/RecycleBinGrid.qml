import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The recycle bin's grid: cells 168 points high and 108 to 140 wide, 8 apart, each with its type
// icon, name and size, the hover actions over the cell, selected on a tinted rounded square; the
// band selects the cells it overlaps (after 10 points of drag; Ctrl adds to the selection).
Item {
    id: root

    required property RecycleBinPageModel page
    property string hoveredId: ""
    readonly property real spacing: 8
    readonly property int columns: Math.max(1, Math.floor((grid.width - 32 + root.spacing) / (108 + root.spacing)))
    readonly property real cellW: Math.min(140, (grid.width - 32 - root.spacing * (root.columns - 1)) / root.columns)

    // The context menu of the keyboard's current cell, over its middle.
    function openCurrentMenu() {
        const index = root.page.currentIndex;
        if (index < 0)
            return;
        grid.positionViewAtIndex(index, GridView.Contain);
        const entry = grid.itemAtIndex(index);
        if (!entry)
            return;
        entryMenu.entryId = root.page.currentId;
        entryMenu.returnTo = grid;
        entryMenu.popup(grid, entry.x - grid.contentX + entry.width / 2, entry.y - grid.contentY + entry.height / 2);
    }

    GridView {
        id: grid

        objectName: "recycleCells"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.topMargin: 12
        clip: true
        interactive: false
        cellWidth: root.cellW + root.spacing
        cellHeight: 168
        model: root.page.rows
        reuseItems: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        // One stop of the Tab chain: the arrows move the ringed current cell, Space selects it,
        // the Menu key and Shift+F10 open its menu.
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("回收站文件")
        Keys.onPressed: (event) => {
            if (root.page.bodyKey(event.key, event.modifiers, Math.max(1, Math.floor(grid.width / grid.cellWidth)))) {
                event.accepted = true;
            } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
                event.accepted = true;
                root.openCurrentMenu();
            }
        }
        Connections {
            target: root.page
            function onCurrentChanged() {
                if (grid.activeFocus && root.page.currentIndex >= 0)
                    grid.positionViewAtIndex(root.page.currentIndex, GridView.Contain);
            }
        }

        // qmllint disable unqualified
        delegate: Rectangle {
            id: cell

            required property int index
            required property string itemId
            required property string name
            required property bool isFolder
            required property string ext
            required property string sizeText
            required property bool selected

            objectName: "recycleCell-" + cell.name
            width: root.cellW
            height: 168
            radius: 10
            color: cell.selected ? Colors.accentTint : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: cell.name
            Accessible.selectable: true
            Accessible.selected: cell.selected
            Accessible.focusable: true
            Accessible.focused: cell.current
            readonly property bool current: grid.activeFocus && cell.index === root.page.currentIndex
            Component.onCompleted: root.page.model.loadMoreIfNeeded(cell.index)
            GridView.onPooled: cell.visible = false
            GridView.onReused: { cell.visible = true; root.page.model.loadMoreIfNeeded(cell.index) }

            HoverHandler {
                onHoveredChanged: {
                    if (hovered)
                        root.hoveredId = cell.itemId;
                    else if (root.hoveredId === cell.itemId)
                        root.hoveredId = "";
                }
            }
            TapHandler {
                // The clicked entry becomes the current one of a grid that takes the keys.
                onTapped: (point) => {
                    grid.forceActiveFocus(Qt.MouseFocusReason);
                    root.page.handleClick(cell.itemId, (point.modifiers & Qt.ControlModifier) !== 0);
                }
            }
            Column {
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 12
                spacing: 6
                FileTypeIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    assetName: FileTypeIcons.assetName(cell.isFolder, cell.ext)
                    size: 72
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.name
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    FontScaled.size: 12
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.sizeText
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                }
            }
            Rectangle {
                objectName: "cellActions"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 26
                visible: root.hoveredId === cell.itemId
                width: actions.implicitWidth + 6
                height: actions.implicitHeight + 4
                radius: 8
                color: Colors.surface
                border.width: 1
                border.color: Colors.border
                Row {
                    id: actions

                    anchors.centerIn: parent
                    RowActionButton {
                        objectName: "restoreCell"
                        iconName: "client_recovery"
                        help: "还原"
                        enabled: !root.page.model.isRestoring
                        onClicked: root.page.restoreEntry(cell.itemId)
                    }
                    RowActionButton {
                        objectName: "deleteCell"
                        iconName: "client_delete"
                        help: "彻底删除"
                        danger: true
                        enabled: !root.page.model.isRestoring
                        onClicked: root.page.askToDeleteEntry(cell.itemId)
                    }
                }
            }
            FocusFrame {
                objectName: "recycleCellRing"
                radius: 10
                shown: cell.current
            }
        }
        // qmllint enable unqualified
        // One handler for every cell's context menu.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const entry = grid.itemAtIndex(grid.indexAt(point.position.x + grid.contentX, point.position.y + grid.contentY));
                if (!entry)
                    return;
                entryMenu.entryId = entry.itemId;
                entryMenu.popup(grid, point.position.x, point.position.y);
            }
        }
        DragHandler {
            id: band

            readonly property real startX: band.centroid.pressPosition.x + band.pressContentX
            readonly property real startY: band.centroid.pressPosition.y + band.pressContentY
            readonly property real currentX: band.centroid.position.x + grid.contentX
            readonly property real currentY: band.centroid.position.y + grid.contentY
            property real pressContentX: 0
            property real pressContentY: 0
            property bool command: false

            target: null
            dragThreshold: 10
            onActiveChanged: {
                if (band.active) {
                    band.pressContentX = grid.contentX;
                    band.pressContentY = grid.contentY;
                    band.command = (band.centroid.modifiers & Qt.ControlModifier) !== 0;
                } else {
                    root.page.endMarquee();
                }
            }
            onCentroidChanged: {
                if (band.active)
                    root.page.applyGridMarquee(band.startX, band.startY, band.currentX, band.currentY, band.command,
                                               root.columns, grid.cellWidth, root.cellW);
            }
        }
    }

    // With no current cell the focused grid rings its visible part.
    Item {
        anchors.fill: grid
        FocusFrame {
            objectName: "recycleGridRing"
            anchors.margins: 1
            radius: 5
            shown: grid.activeFocus && root.page.currentIndex < 0
        }
    }

    // The band, in the grid's content coordinates drawn over the view.
    Rectangle {
        objectName: "recycleGridBand"
        visible: band.active
        x: grid.x + Math.min(band.startX, band.currentX) - grid.contentX
        y: grid.y + Math.min(band.startY, band.currentY) - grid.contentY
        width: Math.abs(band.currentX - band.startX)
        height: Math.abs(band.currentY - band.startY)
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
        border.width: 1
        border.color: Colors.accent
    }

    // The context menu of the entry under the pointer: its action targets restored or deleted.
    RecycleEntryMenu {
        id: entryMenu
        page: root.page
    }
}
