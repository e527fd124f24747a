import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `NewFolderDialog`, shown as a sheet: the name field (focused) and the caller's hint. "确定"
// and Return answer the name without the spaces and tabs at its ends; "确定" stays disabled
// while nothing would be left, so a press never goes unanswered, and Return then keeps the
// dialog open. "取消", the close glyph and Esc answer nothing.
DialogFrame {
    id: root

    property string hint: ""

    signal answered(var answer)
    signal cancelled()

    objectName: "newFolderDialog"
    spacing: 8
    onCloseClicked: root.cancelled()
    Component.onCompleted: field.forceActiveFocus()

    function submit() {
        const name = ShareTexts.trimmedName(field.text)
        if (name !== "")
            root.answered(name)
    }

    TextField {
        id: field
        objectName: "folderNameField"
        width: parent.width
        height: 38
        leftPadding: 12
        rightPadding: 12
        placeholderText: qsTr("请输入文件夹名称")
        placeholderTextColor: Colors.textTertiaryReadable
        color: Colors.textPrimary
        FontScaled.size: 13
        Accessible.name: qsTr("请输入文件夹名称")
        onAccepted: root.submit()
        background: Rectangle {
            radius: 8
            color: Colors.cardBackground
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Colors.accentMuted : Colors.border
        }
    }
    Text {
        width: parent.width
        text: qsTr(root.hint)
        wrapMode: Text.Wrap
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    footer: [
        DialogButton {
            objectName: "newFolderCancel"
            title: "取消"
            onClicked: root.cancelled()
        },
        DialogButton {
            objectName: "newFolderConfirm"
            title: "确定"
            role: DialogButton.Primary
            enabled: ShareTexts.trimmedName(field.text) !== ""
            onClicked: root.submit()
        }
    ]
}
