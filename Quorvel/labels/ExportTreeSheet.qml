import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ExportTreeSheet`: the exported folder tree, as text.
FileSheet {
    id: root

    required property FilesHostedSheets view

    objectName: "exportTreeSheet"
    title: root.view.treeExportTitle
    primaryTitle: ""
    cancelTitle: "关闭"
    sheetWidth: 520
    open_: root.view.showsTreeExport
    onClosed_: root.view.closeTreeExport()

    ScrollView {
        width: parent.width
        height: 300

        TextArea {
            objectName: "exportTreeText"
            readOnly: true
            text: root.view.treeExportText
            color: Colors.textPrimary
            font.family: "monospace"
            FontScaled.size: 12
            Accessible.role: Accessible.EditableText
            Accessible.name: root.view.treeExportTitle
        }
    }
}
