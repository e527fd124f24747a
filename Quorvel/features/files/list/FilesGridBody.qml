import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.gridBody`: the cells of the pane in a grid of as many columns of at least 108
// points as the width allows (widened up to 140, 8 points apart; rows of 152-point cells 8
// points apart; 16 points left and right, 8 on top, 16 below). Only the cells of the rows
// around the visible part exist. The empty area, the marquee (over the cells' frames) and the
// back-to-top button work as in the list; cut cells are dimmed. Like the list, the grid is a
// stop of the Tab chain, and while it has the focus a ring marks the cell the keys work on (or
// the grid's visible part when nothing is selected).
Item {
    id: root

    required property var view
    required property FilesViewModel model
    property bool showListCheckboxes: false
    // FolderNameClickAction: 0 select, 1 open.
    property int folderNameClickAction: 1

    signal uploadRequested()
    signal newFolderRequested()

    implicitWidth: 900
    implicitHeight: 600

    Binding {
        target: root.view ? root.view.bodies : null
        property: "folderNameClickSetting"
        value: root.folderNameClickAction
    }
    Binding {
        target: root.view ? root.view.bodies : null
        property: "showListCheckboxes"
        value: root.showListCheckboxes
    }

    // Every cell as tall as the text size in use needs.
    FileGridCellMetrics {
        id: cellMetrics
        onCellHeightChanged: if (root.view) root.view.bodies.setGridCellHeight(cellMetrics.cellHeight)
        Component.onCompleted: if (root.view) root.view.bodies.setGridCellHeight(cellMetrics.cellHeight)
    }

    FilesBodyRows {
        id: body
        view: root.view
        grid: true
        onCountChanged: root.view.bodies.setGridWidth(flick.width)
    }

    Flickable {
        id: flick
        objectName: "gridFlickable"
        // With several panes Tab moves the active pane from here (the screen's commands read it).
        readonly property bool tabMovesThePane: true
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        Accessible.role: Accessible.Table
        Accessible.name: qsTr("文件列表")
        // The Menu key and Shift+F10 open the current row's context menu over its ring.
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Menu && !(event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier))
                return;
            const row = root.view.bodies.currentRow;
            if (row < 0)
                return;
            event.accepted = true;
            root.view.menus.openRowMenu(root.view.bodies.itemIdAt(row), gridRing.mapToItem(null, 24, gridRing.height / 2));
        }
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        onWidthChanged: root.view.bodies.setGridWidth(flick.width)
        Component.onCompleted: root.view.bodies.setGridWidth(flick.width)

        Item {
            id: content
            objectName: "gridContent"
            width: flick.width
            height: Math.max(flick.height, root.view.bodies.gridContentHeight)

            ScrollOffsetObserver {
                view: root.view
            }

            // A press on a file, or beside the files, gives the list the keys: the arrows then go
            // on from what was clicked.
            PointHandler {
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onActiveChanged: if (active && !flick.activeFocus) flick.forceActiveFocus(Qt.MouseFocusReason)
            }

            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: function (point) {
                    root.view.selection.clickEmptyArea(point.position, true);
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: function (point) {
                    if (root.view.selection.isEmptyArea(point.position, true))
                        emptyMenu.popup(content, point.position);
                }
            }

            MarqueeHighlightLayer {
                anchors.fill: parent
                view: root.view
            }

            Item {
                objectName: "fileScrollTop"
                width: 1
                height: 1
            }

            Repeater {
                model: body.rows
                // qmllint disable unqualified
                delegate: Item {
                    id: cellItem
                    required property int index
                    required property int position
                    required property var cell
                    required property bool cutPending
                    required property string itemId
                    objectName: "gridCell"
                    visible: position >= 0
                    x: 16 + (position % root.view.bodies.gridColumns) * (root.view.bodies.gridCellWidth + 8)
                    y: 8 + Math.floor(position / root.view.bodies.gridColumns) * (root.view.bodies.gridCellHeight + 8)
                    width: root.view.bodies.gridCellWidth
                    height: root.view.bodies.gridCellHeight

                    FileGridCell {
                        anchors.fill: parent
                        cell: cellItem.cell
                        dimmed: cellItem.cutPending
                        Accessible.selectable: true
                        Accessible.selected: cellItem.cell.selected
                        Accessible.focusable: true
                        Accessible.focused: flick.activeFocus && cellItem.position === root.view.bodies.currentRow
                    }
                    TapHandler {
                        onSingleTapped: body.rows.singleClick(cellItem.index)
                        onDoubleTapped: body.rows.doubleClick(cellItem.index)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: (point) => root.view.menus.openRowMenu(cellItem.itemId, cellItem.mapToItem(null, point.position))
                    }
                    onPositionChanged: root.view.bodies.gridCellAppeared(cellItem.position)
                    Component.onCompleted: root.view.bodies.gridCellAppeared(cellItem.position)
                }
                // qmllint enable unqualified
            }

            Rectangle {
                readonly property int cell: root.view.bodies.currentRow
                readonly property int columns: Math.max(1, root.view.bodies.gridColumns)
                id: gridRing
                objectName: "gridFocusRing"
                visible: flick.activeFocus
                x: cell >= 0 ? 14 + (cell % columns) * (root.view.bodies.gridCellWidth + 8) : 2
                y: cell >= 0 ? 6 + Math.floor(cell / columns) * (root.view.bodies.gridCellHeight + 8) : flick.contentY + 2
                width: cell >= 0 ? root.view.bodies.gridCellWidth + 4 : content.width - 4
                height: cell >= 0 ? root.view.bodies.gridCellHeight + 4 : flick.height - 4
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: Colors.accentMuted
            }

            MarqueeOverlay {
                anchors.fill: parent
                view: root.view
            }

            DragHandler {
                target: null
                dragThreshold: 10
                acceptedButtons: Qt.LeftButton
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onCentroidChanged: if (active) root.view.selection.gridLayoutMarqueeChanged(centroid.pressPosition, centroid.position)
                onActiveChanged: if (!active) root.view.selection.endMarquee()
            }
        }
    }

    FilesBackToTopButton {
        anchors.right: flick.right
        anchors.bottom: flick.bottom
        flickable: flick
        shown: root.view.scroll.showBackToTop
    }

    FilesEmptyAreaMenu {
        id: emptyMenu
        onUploadRequested: root.uploadRequested()
        onNewFolderRequested: root.newFolderRequested()
    }
}
