import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FolderPickerView`: the sheet in which the user chooses a folder of the drive for a move or a
// copy. It owns a FolderPickerViewModel from presentation to dismissal; confirming hands the
// folder shown to the screen (`pickFolder`), the close and cancel buttons hand over nothing.
Popup {
    id: root

    required property FilesHostedSheets view
    required property QtObject pane

    objectName: "folderPickerSheet"
    anchors.centerIn: parent
    width: 560
    height: 540
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: if (root.view.showsFolderPicker) root.view.closeFolderPicker()

    Connections {
        target: root.view
        function onSheetStateChanged() { root.follow() }
    }
    Component.onCompleted: root.follow()
    function follow() {
        if (root.view.showsFolderPicker && !root.opened)
            root.open()
        else if (!root.view.showsFolderPicker && root.opened)
            root.close()
    }

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    // One model per presentation: the body is made when the sheet opens and dropped when it closes.
    contentItem: Loader {
        active: root.visible
        // qmllint disable unqualified
        sourceComponent: FolderPickerBody {
            mode: root.view.folderPickerMode
            itemCount: root.view.folderPickerItemCount
            blockedIds: root.view.folderPickerBlockedIds
            pane: root.pane
            onPicked: (id) => root.view.pickFolder(id)
            onCancelled: root.close()
        }
        // qmllint enable unqualified
    }
}
