import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SMSLoginView`: the SMS tab of the login window: the phone field (phone symbol and the
// country button), the code field with "获取验证码" (or "重新获取(59s)" while the view model
// counts down), "自动登录", "登 录" and the register row. "登 录" needs both fields filled and
// no call under way; the code button needs no countdown and no call under way.
Item {
    id: root

    required property LoginViewModel model
    readonly property bool codeButtonEnabled: root.model.sms.smsCountdown <= 0 && !root.model.isBusy

    implicitWidth: 380
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
        spacing: 0

        UnderlineField {
            objectName: "smsMobileField"
            width: parent.width
            placeholder: "请输入手机号码"
            text: root.model.sms.smsMobile
            onEdited: text => root.model.sms.smsMobile = text
            leading: [
                Item {
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter

                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "iphone"
                        size: AppFontScale.scaledSize(15, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                },
                CountryEntryRow {
                    objectName: "smsCountryButton"
                    anchors.verticalCenter: parent.verticalCenter
                    model: root.model
                }
            ]
        }
        Item {
            width: 1
            height: 6
        }
        UnderlineField {
            objectName: "smsCodeField"
            width: parent.width
            placeholder: "请输入短信验证码"
            text: root.model.sms.smsCode
            onEdited: text => root.model.sms.smsCode = text
            leading: [
                Item {
                    width: 18
                    height: 18

                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "shield.lefthalf.filled"
                        size: AppFontScale.scaledSize(15, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                }
            ]
            trailing: [
                AbstractButton {
                    id: sendCode

                    readonly property string title: root.model.sms.smsCodeButtonTitle

                    objectName: "smsSendCode"
                    enabled: root.codeButtonEnabled
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: sendCode.title
                    onClicked: root.model.sms.runRequestSMSCode()

                    contentItem: Text {
                        text: sendCode.title
                        color: root.codeButtonEnabled ? Colors.accentText : Colors.textTertiaryReadable
                        font.underline: sendCode.visualFocus
                        FontScaled.size: 13
                    }
                    background: Item {}
                }
            ]
        }
        Row {
            topPadding: 14
            width: parent.width

            CheckOption {
                objectName: "smsAutoLogin"
                title: "自动登录"
                value: root.model.password.autoLogin
                onFlipped: value => root.model.password.autoLogin = value
            }
        }
        Item {
            width: 1
            height: 22
        }
        LoginSubmitButton {
            objectName: "smsSubmit"
            width: parent.width
            title: "登 录"
            disabled: root.model.sms.smsMobile.length === 0 || root.model.sms.smsCode.length === 0
            busy: root.model.isBusy
            onClicked: root.model.sms.runSMSLogin()
        }
        RegisterEntry {
            width: parent.width
            model: root.model
        }
    }
}
