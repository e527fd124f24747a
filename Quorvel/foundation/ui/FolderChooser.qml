import QtQuick.Dialogs

// The folder dialog of QuickFileChooser; it sets every property.
FolderDialog {
    objectName: "fileChooserDialog"
}
