import QtQml
import QtQuick.Dialogs
import Quorvel

// The folder dialog of QuickFileChooser; it sets every property.
FolderDialog {
    id: root

    // QuickFileChooser asks the dialog to open and to close through these.
    required property PopupRequests requests

    objectName: "fileChooserDialog"

    property Connections requestsLink: Connections {
        target: root.requests

        function onOpenRequested() { root.open() }
        function onCloseRequested() { root.close() }
    }
}
