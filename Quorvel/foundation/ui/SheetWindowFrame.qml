import QtQuick
import QtQuick.Window
import Quorvel

// The frame SheetHost shows a sheet in when it does not fit its window (or asks for a window of
// its own): a window-modal child window of the sheet's own size over its window (or over the
// sheet below it), closed by Esc while no other sheet covers it.
Window {
    id: root

    // The sheet's view; the window takes its size and follows its implicit size.
    property Item sheet: null
    // Set by SheetHost while a sheet stands over this one.
    property bool covered: false

    signal closed()

    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: root.sheet ? root.sheet.implicitWidth : 0
    height: root.sheet ? root.sheet.implicitHeight : 0
    color: Colors.surface

    onSheetChanged: {
        if (root.sheet) {
            root.sheet.parent = root.contentItem
            root.sheet.anchors.fill = root.contentItem
        }
    }
    onClosing: root.closed()

    Shortcut {
        sequence: "Esc"
        enabled: !root.covered
        onActivated: root.closed()
    }
}
