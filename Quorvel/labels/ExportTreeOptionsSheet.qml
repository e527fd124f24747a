import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ExportTreeOptionsSheet`: how many levels of the folder tree to export, 25 to start with,
// or all of them.
FileSheet {
    id: root

    required property FilesHostedSheets view

    objectName: "exportTreeOptionsSheet"
    title: qsTr("导出目录树")
    primaryTitle: "导出"
    open_: root.view.showsTreeExportOptions
    onOpen_Changed: if (root.open_) { depth.value = 25; all.checked = false }
    onAccepted: root.view.exportTree(all.checked ? 0 : depth.value)
    onClosed_: root.view.closeTreeExportOptions()

    Row {
        spacing: 10

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("导出层级")
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SpinBox {
            id: depth
            objectName: "exportTreeDepth"
            from: 1
            to: 25
            value: 25
            enabled: !all.checked
            Accessible.name: qsTr("导出层级")
        }
    }
    CheckBox {
        id: all
        objectName: "exportTreeAllLevels"
        text: qsTr("全部层级")
        Accessible.name: text
    }
}
