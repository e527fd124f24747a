import QtQuick.Dialogs

// The file dialog of QuickFileChooser; it sets every property.
FileDialog {
    objectName: "fileChooserDialog"
}
