import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `QuitShareDialog`, shown as a sheet: the question with the folder's name, the note, and the
// box that deletes the user's own files on leaving (unticked at first). "退出" answers the
// box's state; "取消", the close glyph and Esc answer nothing.
DialogFrame {
    id: root

    required property string shareName

    signal answered(var answer)
    signal cancelled()

    objectName: "quitShareDialog"
    title: "退出共享"
    spacing: 14
    onCloseClicked: root.cancelled()

    Text {
        objectName: "quitQuestion"
        width: parent.width
        // Looked up in the binding, so that a change of language reaches it.
        text: qsTr("确定要退出共享文件夹「%@」吗？").replace("%@", root.shareName)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Colors.textPrimary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        width: parent.width
        text: qsTr("退出后将无法继续查看此共享文件夹")
        wrapMode: Text.Wrap
        color: Colors.textTertiaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    CheckBox {
        id: deleteFiles
        objectName: "deleteMyFiles"
        padding: 0
        text: qsTr("退出时删除我共享的文件")
        Accessible.name: text
        indicator: CheckIndicator {
            control: deleteFiles
        }
        contentItem: Text {
            leftPadding: deleteFiles.indicator.width + 6
            verticalAlignment: Text.AlignVCenter
            text: deleteFiles.text
            color: Colors.textSecondaryReadable
            FontScaled.size: 12.5
        }
    }

    footer: [
        DialogButton {
            objectName: "quitCancel"
            title: "取消"
            onClicked: root.cancelled()
        },
        DialogButton {
            objectName: "quitConfirm"
            title: "退出"
            role: DialogButton.Danger
            onClicked: root.answered(deleteFiles.checked)
        }
    ]
}
