import QtQuick
import Quorvel

// `SetAppLockPasswordSheet`: a new lock password, typed twice. "确定" (or Return) stores it
// through the lock and reports true; "取消" (or Escape) reports false and stores nothing.
LockSheetFrame {
    id: root

    required property AppLockManager lock

    signal done(bool succeeded)

    title: "设置锁定密码"
    explanation: "开启后，每次打开客户端、或无操作自动锁定后，都需要输入此密码解锁。密码仅保存在本机。"
    confirmText: "确定"
    error: sheet.error
    confirmEnabled: !sheet.saving
    onCancelled: sheet.cancel()
    onConfirmed: sheet.save(password.text, confirm.text)
    Component.onCompleted: password.forceActiveFocus()

    LockPasswordSheetModel {
        id: sheet
        lock: root.lock
        onDone: (succeeded) => root.done(succeeded)
    }
    LockPasswordField {
        id: password
        objectName: "setLockPassword"
        width: parent.width
        placeholderText: qsTr("输入密码（至少 4 位）")
    }
    LockPasswordField {
        id: confirm
        objectName: "setLockConfirm"
        width: parent.width
        placeholderText: qsTr("再次输入密码")
    }
}
