import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ForgotAppLockPasswordSheet`: the service password in place of the forgotten lock password.
// The verification step shows the signed-in account as a card (or, signed out, the account
// field), the password field, the error line and "取消" / "验证" with "验证中…" while the
// passport checks; for a reset the new-password step follows. The captcha page the passport
// may ask for is the host's to show (`model.showCaptcha`).
Item {
    id: root

    required property ForgotLockPasswordModel model

    signal done(bool succeeded)

    implicitWidth: 360
    implicitHeight: root.model.verified ? newStep.implicitHeight : checkStep.implicitHeight

    Connections {
        target: root.model
        function onPasswordCleared() { password.text = "" }
        function onDone(succeeded: bool) { root.done(succeeded) }
        function onStateChanged() {
            if (root.model.verified && !newPassword.activeFocus && !confirm.activeFocus)
                newPassword.forceActiveFocus()
        }
    }
    Component.onCompleted: (root.model.signedIn || root.model.accountFixed ? password : account).forceActiveFocus()

    LockSheetFrame {
        id: checkStep
        objectName: "forgotCheckStep"
        width: parent.width
        visible: !root.model.verified
        title: "忘记锁定密码"
        explanation: root.model.explanation
        confirmText: "验证"
        error: root.model.error
        busyText: root.model.verifying ? "验证中…" : ""
        cancelEnabled: !root.model.verifying
        confirmEnabled: !root.model.verifying && root.model.accountForVerification.length > 0 && password.text.length > 0
        onCancelled: root.model.cancel()
        onConfirmed: root.model.verify(password.text)

        Rectangle {
            objectName: "forgotAccountCard"
            visible: root.model.signedIn
            width: parent.width
            height: cardRow.implicitHeight + 20
            radius: 8
            color: Colors.windowBackground
            border.width: 1
            border.color: Colors.border

            Row {
                id: cardRow
                x: 12
                y: 10
                spacing: 10

                CachedAvatar {
                    url: root.model.avatarURL
                    size: 32
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    spacing: 2
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        text: root.model.cardName
                        color: Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        text: root.model.cardAccountLine
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        TextField {
            id: account
            objectName: "forgotAccount"
            visible: !root.model.signedIn
            width: parent.width
            enabled: !root.model.verifying && !root.model.accountFixed
            text: root.model.account
            placeholderText: qsTr("Zarn 账号（手机号/邮箱）")
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.name: placeholderText
            onTextEdited: root.model.account = account.text
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: account.enabled ? Colors.windowBackground : Colors.subtleFill
                border.width: 1
                border.color: account.activeFocus ? Colors.accent : Colors.border
            }
        }
        LockPasswordField {
            id: password
            objectName: "forgotPassword"
            width: parent.width
            enabled: !root.model.verifying
            placeholderText: qsTr("账号密码")
        }
    }
    LockSheetFrame {
        id: newStep
        objectName: "forgotNewStep"
        width: parent.width
        visible: root.model.verified
        title: "设置新的锁定密码"
        explanation: "身份已验证通过，请设置新的锁定密码。密码仅保存在本机。"
        confirmText: "确定"
        error: root.model.error
        onCancelled: root.model.cancel()
        onConfirmed: root.model.saveNewPassword(newPassword.text, confirm.text)

        LockPasswordField {
            id: newPassword
            objectName: "forgotNewPassword"
            width: parent.width
            placeholderText: qsTr("输入密码（至少 4 位）")
        }
        LockPasswordField {
            id: confirm
            objectName: "forgotConfirm"
            width: parent.width
            placeholderText: qsTr("再次输入密码")
        }
    }
    // The passport's human check, stacked over the sheet; its ticket repeats the check with
    // the password still in its field. From its own file: compiled (and Qt WebEngine with it)
    // when the check is asked for, not with the sheet.
    Loader {
        id: captcha

        readonly property bool wanted: root.model.showCaptcha

        function update() {
            if (!captcha.wanted)
                captcha.source = ""
            else if (captcha.item === null && !WebPages.mayOpen())
                root.model.captchaFinished(password.text, "") // the user is told why no page can open
            else if (captcha.item === null)
                captcha.setSource("qrc:/Quorvel/foundation/components/captcha/CaptchaSheet.qml", {url: root.model.captchaURL})
        }

        anchors.centerIn: parent
        z: 10
        onWantedChanged: captcha.update()
        Component.onCompleted: captcha.update()
        Connections {
            target: captcha.item
            function onAnswered(ticket) { root.model.captchaFinished(password.text, String(ticket)) }
            function onCancelled() { root.model.captchaFinished(password.text, "") }
        }
    }
}
