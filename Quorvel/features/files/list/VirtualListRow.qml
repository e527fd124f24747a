import QtQuick
import Quorvel

// `FilesView.VirtualListRow`: one row of the list around FileListRow: cut rows dimmed, the
// selection or drop-target background, the 1-point separator, the drop outline, single and
// double clicks, and on folder rows a drop target for internal moves and files from the file
// manager. `rows` is the list's FilesWindowRowsModel; the rest comes from its roles, `rowView`
// being the row object of this place in the list's window.
Item {
    id: root

    required property var rows
    required property int index
    required property FileListRowObject rowView
    required property bool selected
    required property bool cutPending
    required property bool acceptsFolderDrop

    property bool folderDropTargeted: false
    // The row the keyboard is at while the list has the keys: screen readers hear it as focused.
    property bool current: false

    // A right-click on the row: its context menu at that point (window coordinates).
    signal contextMenuRequested(point scenePos)

    implicitWidth: 900
    implicitHeight: 48

    Rectangle {
        objectName: "virtualRowBackground"
        anchors.fill: parent
        // Not drawn at all while clear.
        visible: root.selected || (root.acceptsFolderDrop && root.folderDropTargeted)
        color: root.acceptsFolderDrop && root.folderDropTargeted ? Colors.accentTintStrong : Colors.accentTint
    }

    FileListRow {
        objectName: "fileListRow"
        anchors.fill: parent
        dimmed: root.cutPending
        row: root.rowView
        Accessible.selectable: true
        Accessible.selected: root.selected
        Accessible.focusable: true
        Accessible.focused: root.current
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.subtleFill
    }

    Rectangle {
        objectName: "virtualRowDropOutline"
        visible: root.acceptsFolderDrop && root.folderDropTargeted
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        radius: 5
        color: "transparent"
        border.width: 1.5
        border.color: Colors.accent
    }

    TapHandler {
        onDoubleTapped: root.rows.doubleClick(root.index)
        onSingleTapped: root.rows.singleClick(root.index)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => root.contextMenuRequested(root.mapToItem(null, point.position))
    }

    // What a drag over the row means: files from the file manager light the pane up and are
    // uploaded where it is; cloud entries dragged in the program light the row up and move
    // into its folder.
    FilesFolderRowDropDelegate {
        id: dropDelegate
        onDropSessionStarted: root.rows.dropSessionStarted(root.index)
        onFinderTargetChanged: (targeted) => root.rows.setFinderDropTargeted(targeted)
        onInternalMoveTargetedChanged: root.folderDropTargeted = dropDelegate.internalMoveTargeted
    }

    DropArea {
        anchors.fill: parent
        enabled: root.acceptsFolderDrop
        keys: ["application/x-quorvel-internal-file-move", "text/uri-list"]
        onEntered: function (drag) {
            dropDelegate.dropEntered(drag.formats, drag.urls);
            drag.accepted = dropDelegate.validateDrop(drag.formats, drag.urls);
        }
        onExited: dropDelegate.dropExited()
        onDropped: function (drop) {
            const formats = drop.formats;
            const urls = drop.urls;
            if (!dropDelegate.drop(formats, urls)) {
                drop.accepted = false;
                return;
            }
            const data = {};
            for (const format of formats)
                data[format] = drop.getDataAsString(format);
            drop.accepted = root.rows.dropIntoFolder(root.index, formats, data, drop.source !== null);
        }
    }

    onFolderDropTargetedChanged: root.rows.setFolderDropTargeted(root.index, root.folderDropTargeted)
    onAcceptsFolderDropChanged: if (!root.acceptsFolderDrop && root.folderDropTargeted) root.folderDropTargeted = false
    Component.onDestruction: if (root.folderDropTargeted) root.rows.setFolderDropTargeted(root.index, false)
}
