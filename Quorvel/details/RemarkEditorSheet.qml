import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RemarkEditorSheet`: the remark of one file, written anew (no text to start with).
FileSheet {
    id: root

    required property FilesHostedSheets view

    objectName: "remarkEditorSheet"
    title: qsTr("备注")
    primaryTitle: "保存"
    open_: root.view.showsRemarkEditor
    onOpen_Changed: if (root.open_) { area.text = ""; area.forceActiveFocus() }
    onAccepted: root.view.saveRemark(area.text)
    onClosed_: root.view.closeRemarkEditor()

    Text {
        width: parent.width
        text: root.view.sheetItemNames
        elide: Text.ElideMiddle
        color: Colors.textSecondary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    TextArea {
        id: area
        objectName: "remarkText"
        width: parent.width
        height: 120
        wrapMode: TextArea.Wrap
        placeholderText: qsTr("添加备注")
        color: Colors.textPrimary
        FontScaled.size: 13
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("备注")
        background: Rectangle {
            radius: 6
            color: Colors.surface
            border.width: 1
            border.color: area.activeFocus ? Colors.accent : Colors.border
        }
    }
}
