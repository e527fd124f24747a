import QtQuick
import Quorvel

// The pane's two drop receivers behind its content, in this order: the window's file drop
// zone (`FileManagerDropZone`), which takes files from the file manager wherever Qt Quick's
// drop areas are, and the pane's drop delegate (`FilesPaneDropDelegate`) for cloud entries
// dragged in this program and files that reach it. Folder rows above them take their own drags
// first. Both feed the screen's drop state and handlers.
Item {
    id: root

    required property FilesScreen view

    FileManagerDropZone {
        objectName: "fileManagerDropZone"
        anchors.fill: parent
        isTargeted: root.view.drops.isDropTargeted
        performDrop: (urls) => root.view.drops.handleNativeFinderDrop(urls)
        onDropSessionStarted: root.view.drops.beginDropSession()
        onTargetChangeRequested: (targeted) => root.view.drops.setDropTargeted(targeted)
    }
    DropArea {
        id: area
        readonly property FilesPaneDropDelegate delegate: root.view.drops.paneDropDelegate

        objectName: "paneDropArea"
        anchors.fill: parent
        keys: ["application/x-quorvel-internal-file-move", "text/uri-list"]
        onEntered: (drag) => {
            const own = drag.source !== null;
            if (!area.delegate.validateDrop(drag.formats, drag.urls, own)) {
                drag.accepted = false;
                return;
            }
            area.delegate.dropEntered(drag.formats, drag.urls, own);
            drag.accept(area.delegate.dropUpdated(drag.formats, drag.urls, own));
        }
        onPositionChanged: (drag) => {
            const action = area.delegate.dropUpdated(drag.formats, drag.urls, drag.source !== null);
            if (action === Qt.IgnoreAction)
                drag.accepted = false;
            else
                drag.accept(action);
        }
        onExited: area.delegate.dropExited()
        onDropped: (drop) => {
            const data = {};
            for (const format of drop.formats)
                data[format] = drop.getDataAsString(format);
            drop.accepted = area.delegate.drop(drop.formats, drop.urls, drop.source !== null, data);
        }
    }
}
