import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DisableAppLockSheet`: the current lock password removes the stored one and reports true; a
// wrong one shows "密码错误" and empties the field. "忘记密码？" asks for the forgotten-password
// sheet (the host sets `forgotModel`, and the sheet shows over this one; its success reports
// true here too); "取消" (or Escape) reports false.
LockSheetFrame {
    id: root

    required property AppLockManager lock

    property ForgotLockPasswordModel forgotModel: null

    signal done(bool succeeded)
    signal forgotRequested()

    title: "关闭应用锁"
    explanation: "请输入当前锁定密码以关闭。关闭后将清除已保存的密码。"
    confirmText: "确认关闭"
    onCancelled: sheet.cancel()
    onConfirmed: {
        if (!sheet.disable(password.text))
            password.text = ""
    }
    Component.onCompleted: password.forceActiveFocus()

    LockPasswordSheetModel {
        id: sheet
        lock: root.lock
        onDone: (succeeded) => root.done(succeeded)
    }
    LockPasswordField {
        id: password
        objectName: "disableLockPassword"
        width: parent.width
        placeholderText: qsTr("锁定密码")
    }
    Item {
        width: parent.width
        height: Math.max(wrong.implicitHeight, forgot.implicitHeight)

        Text {
            id: wrong
            objectName: "disableLockWrong"
            visible: sheet.error.length > 0
            text: qsTr(sheet.error)
            color: Colors.dangerText
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AbstractButton {
            id: forgot
            objectName: "disableLockForgot"
            anchors.right: parent.right
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("忘记密码？")
            onClicked: root.forgotRequested()
            contentItem: Text {
                text: qsTr("忘记密码？")
                color: Colors.accentText
                font.underline: forgot.visualFocus
                FontScaled.size: 12
            }
        }
    }
    Loader {
        parent: root
        anchors.centerIn: parent
        z: 10
        active: root.forgotModel !== null
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            width: forgotSheet.width
            height: forgotSheet.height
            radius: 12
            color: Colors.surface
            border.width: 1
            border.color: Colors.border

            ForgotAppLockPasswordSheet {
                id: forgotSheet
                width: implicitWidth
                height: implicitHeight
                model: root.forgotModel
                onDone: (succeeded) => {
                    root.forgotModel = null
                    if (succeeded)
                        root.done(true)
                }
            }
        }
        // qmllint enable unqualified
    }
}
