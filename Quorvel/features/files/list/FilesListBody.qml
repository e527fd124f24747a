import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.listColumnHeader` and `FilesView.listBody`: the column headers over the virtual
// list. The content is as tall as all 48-point rows; only the screen's window of rows exists
// (`view.bodies.listLower` up to `view.bodies.listUpper`), drawn only where the viewport shows
// it. Under the rows: the empty area (a click clears the selection, its menu offers upload and a
// new folder) and the marquee's highlight; over them the marquee's rectangle. A drag of 10 points
// or more across the content is a marquee (Ctrl adds to the selection). The keyboard's target
// scrolls into view through `kbdScrollMarker`. The list is a stop of the Tab chain after the
// column headers; while it has the focus a ring marks the row the keys work on (the arrows, Home,
// End and Return are the screen's commands, which work wherever the focus is), or the list's
// visible part when nothing is selected.
Item {
    id: root

    required property var view
    required property FilesViewModel model
    property bool showListCheckboxes: false
    // FolderNameClickAction: 0 select, 1 open.
    property int folderNameClickAction: 1
    property bool hasDetailSidebar: false
    property bool detailSidebarExpanded: false

    signal expandDetailSidebar()
    signal uploadRequested()
    signal newFolderRequested()

    implicitWidth: 900
    implicitHeight: 600

    Binding {
        target: root.view ? root.view.bodies : null
        property: "showListCheckboxes"
        value: root.showListCheckboxes
    }
    Binding {
        target: root.view ? root.view.bodies : null
        property: "folderNameClickSetting"
        value: root.folderNameClickAction
    }

    FilesBodyRows {
        id: body
        view: root.view
        grid: false
    }

    FilesColumnHeader {
        id: header
        objectName: "listColumnHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        view: root.view
        hasDetailSidebar: root.hasDetailSidebar
        detailSidebarExpanded: root.detailSidebarExpanded
        onExpandDetailSidebar: root.expandDetailSidebar()
    }

    Flickable {
        id: flick
        objectName: "listFlickable"
        // With several panes Tab moves the active pane from here (the screen's commands read it).
        readonly property bool tabMovesThePane: true
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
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
            root.view.menus.openRowMenu(root.view.bodies.itemIdAt(row), listRing.mapToItem(null, 24, listRing.height / 2));
        }
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        Item {
            id: content
            objectName: "listContent"
            width: flick.width
            height: Math.max(flick.height, body.count * 48)

            ScrollOffsetObserver {
                view: root.view
            }

            // A press on a file, or beside the files, gives the list the keys: the arrows then go
            // on from what was clicked.
            PointHandler {
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onActiveChanged: if (active && !flick.activeFocus) flick.forceActiveFocus(Qt.MouseFocusReason)
            }

            // The empty area.
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: function (point) {
                    root.view.selection.clickEmptyArea(point.position, false);
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: function (point) {
                    if (root.view.selection.isEmptyArea(point.position, false))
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

            // The window's rows, each at its place in the full height.
            Repeater {
                objectName: "listRows"
                model: body.rows
                // qmllint disable unqualified
                delegate: VirtualListRow {
                    id: listRow
                    required property int position
                    required property bool onScreen
                    objectName: "listRow"
                    // Rows of the window outside the viewport are kept, not drawn.
                    visible: position >= 0 && onScreen
                    y: position * 48
                    width: content.width
                    rows: body.rows
                    current: flick.activeFocus && position === root.view.bodies.currentRow
                    onContextMenuRequested: (scenePos) => root.view.menus.openRowMenu(listRow.rowView.id, scenePos)
                }
                // qmllint enable unqualified
            }

            Rectangle {
                readonly property int row: root.view.bodies.currentRow
                id: listRing
                objectName: "listFocusRing"
                visible: flick.activeFocus
                x: 2
                y: row >= 0 ? row * 48 + 1 : flick.contentY + 1
                width: content.width - 4
                height: row >= 0 ? 46 : flick.height - 2
                radius: 5
                color: "transparent"
                border.width: 2
                border.color: Colors.accentMuted
            }

            Item {
                objectName: "kbdScrollMarker"
                y: Math.max(0, root.view.bodies.scrollTargetRow) * 48
                width: 1
                height: 48
            }

            MarqueeOverlay {
                anchors.fill: parent
                view: root.view
            }

            DragHandler {
                id: marqueeDrag
                target: null
                dragThreshold: 10
                acceptedButtons: Qt.LeftButton
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onCentroidChanged: if (active) root.view.selection.listMarqueeChanged(centroid.pressPosition, centroid.position)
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
