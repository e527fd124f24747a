import QtQuick
import Quorvel

// The properties sheet of a copy, over the duplicates sheet that loads this by its address (the
// properties content holds a duplicates sheet of its own, so neither can name the other's type).
// Shown while the sheet has a copy's properties; closing it closes them.
Item {
    id: root

    property DuplicateFilesSheetModel sheet: null

    FilePropertiesView {
        objectName: "duplicateCopyProperties"
        parent: root.Window.window ? root.Window.window.contentItem : root
        z: 4
        content: root.sheet !== null ? root.sheet.properties : null
        onDismissed: if (root.sheet !== null) root.sheet.closeProperties()
    }
}
