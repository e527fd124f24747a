import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `UploadFilterEditor`: the upload filter edited as a draft, 420 pt wide. "保存" (or Ctrl+Return)
// answers the draft exactly as typed, Return in the text breaks the line; "恢复默认" puts the
// default text into the draft only; "取消" (or Escape) changes nothing.
Rectangle {
    id: root

    // The stored filter; the draft starts from it.
    required property string text
    required property string defaultFilter

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 40
    radius: 10
    color: Colors.surface
    Component.onCompleted: draft.forceActiveFocus()
    // Return where the text does not take it (a focused button) saves.
    Keys.onReturnPressed: root.answered(draft.text)
    Keys.onEnterPressed: root.answered(draft.text)

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: root.answered(draft.text)
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Text {
            text: qsTr("上传过滤文件")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("匹配到的文件名将在上传时被跳过。支持精确文件名（如 .DS_Store）或 *.ext 通配，多个用英文逗号分隔。")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            width: parent.width
            height: 110
            radius: 6
            color: Colors.windowBackground
            border.width: 1
            border.color: draft.activeFocus ? Colors.accentMuted : Colors.border

            ScrollView {
                anchors.fill: parent
                anchors.margins: 1
                TextArea {
                    id: draft
                    objectName: "filterDraft"
                    text: root.text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    padding: 6
                    color: Colors.textPrimary
                    selectionColor: Colors.accentTint
                    selectedTextColor: Colors.textPrimary
                    font.family: "monospace"
                    FontScaled.size: 12
                    background: null
                    Accessible.name: qsTr("上传过滤文件")
                    Keys.onEscapePressed: root.cancelled()
                }
            }
        }
        Item {
            width: parent.width
            height: save.implicitHeight

            PCModalButton {
                objectName: "filterRestore"
                title: "恢复默认"
                onClicked: draft.text = root.defaultFilter
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                PCModalButton {
                    objectName: "filterCancel"
                    title: "取消"
                    onClicked: root.cancelled()
                }
                PCModalButton {
                    id: save
                    objectName: "filterSave"
                    title: "保存"
                    primary: true
                    onClicked: root.answered(draft.text)
                }
            }
        }
    }
}
