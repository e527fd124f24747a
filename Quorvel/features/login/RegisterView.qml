import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RegisterView`: a new account from a mobile number, an SMS code and a password, in place of
// the header and the sign-in forms while the model's showRegister is true. "注 册" enables with
// a number, a code of 4 characters and a password of 6 (blanks count); the model checks again.
Column {
    id: root

    required property LoginViewModel model
    property bool showPassword: false

    topPadding: 20

    Item {
        width: root.width
        height: back.height

        AbstractButton {
            id: back

            objectName: "registerBack"
            hoverEnabled: true
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回登录")
            onClicked: root.model.registration.showRegister = false

            background: FocusFrame {}
            contentItem: Row {
                spacing: 3

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_left"
                    size: 12
                    color: back.hovered || back.visualFocus ? Colors.textPrimary : Colors.textTertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("返回登录")
                    color: back.hovered || back.visualFocus ? Colors.textPrimary : Colors.textTertiaryReadable
                    FontScaled.size: 13
                }
            }
        }
    }
    LoginIconBadge {
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "person.badge.plus"
        symbolSize: 24
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("注册Zarn账号")
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 18
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: root.width
        topPadding: 6
        bottomPadding: 22
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("使用手机号注册，注册成功即自动登录")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    UnderlineField {
        objectName: "registerMobileField"
        width: root.width
        placeholder: "请输入手机号码"
        text: root.model.registration.regMobile
        onEdited: value => root.model.registration.regMobile = value
        leading: [
            MobileFieldPrefix {
                model: root.model
            }
        ]
    }
    Item {
        width: root.width
        height: 6
    }
    UnderlineField {
        objectName: "registerCodeField"
        width: root.width
        placeholder: "请输入短信验证码"
        text: root.model.registration.regCode
        onEdited: value => root.model.registration.regCode = value
        leading: [
            CodeFieldIcon {}
        ]
        trailing: [
            CodeRequestButton {
                objectName: "registerCodeRequest"
                countdown: root.model.registration.regCountdown
                busy: root.model.isBusy
                onClicked: root.model.registration.runSendRegisterCode()
            }
        ]
    }
    Item {
        width: root.width
        height: 6
    }
    UnderlineField {
        objectName: "registerPasswordField"
        width: root.width
        placeholder: "请设置登录密码（至少6位）"
        text: root.model.registration.regPassword
        secure: !root.showPassword
        onEdited: value => root.model.registration.regPassword = value
        leading: [
            BundleImage {
                name: "login_input_pwd"
                size: 18
            }
        ]
        trailing: [
            PlainCheckRow {
                id: eye

                objectName: "registerShowPassword"
                readonly property string symbol: root.showPassword ? "eye" : "eye.slash"
                implicitWidth: AppFontScale.scaledSize(14, AppFontScale.level) + 4
                implicitHeight: implicitWidth
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr("显示密码")
                Accessible.checkable: true
                checked: root.showPassword
                Accessible.checked: root.showPassword
                onClicked: root.showPassword = !root.showPassword

                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: eye.visualFocus ? 2 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: eye.symbol
                        size: AppFontScale.scaledSize(14, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                }
            }
        ]
    }
    Item {
        width: root.width
        height: 24
    }
    LoginSubmitButton {
        objectName: "registerSubmit"
        width: root.width
        title: "注 册"
        busy: root.model.isBusy
        disabled: !LoginFormRules.registerEnabled(root.model.registration.regMobile, root.model.registration.regCode, root.model.registration.regPassword,
                                                  root.model.isBusy)
        onClicked: root.model.registration.runRegister()
    }
}
