import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `EnableSkipLoginSheet`: asks before download without login is switched on, with the
// account's traffic left and in all, and a way to buy more. Answers "confirm" ("确定", Return)
// or "buy"; "取消", the close button and Esc cancel.
ShareSheetFrame {
    id: root

    // "免登录下载流量：剩", the amount left, "/总" and the total, written by the page.
    required property string quotaLine

    signal answered(var answer)
    signal cancelled()

    objectName: "enableSkipLoginSheet"
    hint: "按ESC关闭"
    textSpacing: 10
    onCancelPressed: root.cancelled()
    onConfirmPressed: root.answered("confirm")
    Keys.onReturnPressed: root.answered("confirm")
    Keys.onEnterPressed: root.answered("confirm")
    Component.onCompleted: root.forceActiveFocus()

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTr("确定要开启免登录下载吗？")
        color: Colors.textPrimary
        FontScaled.size: 16
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "skipLoginQuotaLine"
        width: parent.width
        wrapMode: Text.Wrap
        text: root.quotaLine
        textFormat: Text.PlainText
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AbstractButton {
        id: buyButton
        objectName: "skipLoginBuy"
        focusPolicy: Qt.StrongFocus
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("购买更多流量  >>")
        onClicked: root.answered("buy")
        background: Rectangle {
            color: "transparent"
            border.width: buyButton.visualFocus ? 1 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: qsTr("购买更多流量  >>")
            color: Colors.readableText(Colors.shareSheetWarning, Colors.scheme)
            FontScaled.size: 13
        }
    }
}
