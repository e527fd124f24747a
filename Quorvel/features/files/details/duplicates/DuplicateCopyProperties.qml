import QtQuick
import QtQuick.Window
import Quorvel

// The properties sheet of a copy, over the duplicates sheet that loads this by its address (the
// properties content holds a duplicates sheet of its own, so neither can name the other's type).
// Shown while the sheet has a copy's properties; closing it closes them. Over a window too small
// for its 460 by 600 (the duplicates sheet's own child window) it opens in a window-modal child
// window of that size over it.
Item {
    id: root

    property DuplicateFilesSheetModel sheet: null

    readonly property var below: root.Window.window
    readonly property bool ownWindow: root.below !== null
                                      && (root.below.contentItem.width < 460 + 16 || root.below.contentItem.height < 600 + 16)
    readonly property bool shown: root.sheet !== null && root.sheet.properties !== null

    Window {
        id: frame
        objectName: "duplicateCopyPropertiesWindow"
        transientParent: root.below
        flags: Qt.Dialog
        modality: Qt.WindowModal
        WindowTitle.key: "属性"
        width: 460
        height: 600
        minimumWidth: 460
        minimumHeight: 600
        maximumWidth: 460
        maximumHeight: 600
        color: Colors.surface
        Colors.scheme: root.Colors.scheme
        visible: root.ownWindow && root.shown
        onVisibleChanged: if (frame.visible) frame.requestActivate()
        onClosing: if (root.sheet !== null) root.sheet.closeProperties()
    }
    FilePropertiesView {
        objectName: "duplicateCopyProperties"
        parent: root.ownWindow ? frame.contentItem : root.below ? root.below.contentItem : root
        z: 4
        content: root.sheet !== null ? root.sheet.properties : null
        onDismissed: if (root.sheet !== null) root.sheet.closeProperties()
    }
}
