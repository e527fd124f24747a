import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PasswordLoginView`: the account tab of the login window: the account and password fields
// (the eye shows the password), "记住密码" and "自动登录", "登 录" and the register row. "登 录"
// needs both fields filled (nothing trimmed) and no call under way; Return presses it. After a
// refused sign-in the password is selected in its field, so that typing again replaces it.
Item {
    id: root

    required property LoginViewModel model
    property bool showPassword: false

    // Set by a refused sign-in: the password is selected once the error's alert has gone (the
    // alert takes the keyboard, and a field that loses it drops its selection).
    property bool selectsPassword: false

    function selectPasswordIfDue() {
        if (!root.selectsPassword || root.model.errorMessage.length > 0)
            return;
        root.selectsPassword = false;
        passwordField.field.forceActiveFocus(Qt.OtherFocusReason);
        passwordField.field.selectAll();
    }

    Connections {
        target: root.model.password
        function onRefused() {
            root.selectsPassword = true;
            root.selectPasswordIfDue();
        }
    }
    // Once the alert's own handling of the change is over.
    Timer {
        id: selectLater
        interval: 0
        onTriggered: root.selectPasswordIfDue()
    }
    Connections {
        target: root.model
        function onErrorMessageChanged() {
            selectLater.restart();
        }
    }

    implicitWidth: 380
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
        spacing: 0

        UnderlineField {
            objectName: "passwordAccountField"
            width: parent.width
            placeholder: "Zarn账号/手机号"
            text: root.model.password.account
            onEdited: text => root.model.password.account = text
            leading: [
                BundleImage {
                    name: "login_input_account"
                    size: 18
                }
            ]
        }
        Item {
            width: 1
            height: 6
        }
        UnderlineField {
            id: passwordField
            objectName: "passwordPasswordField"
            width: parent.width
            placeholder: "密码"
            text: root.model.password.password
            secure: !root.showPassword
            onEdited: text => root.model.password.password = text
            leading: [
                BundleImage {
                    name: "login_input_pwd"
                    size: 18
                }
            ]
            trailing: [
                AbstractButton {
                    id: eye

                    objectName: "passwordEyeToggle"
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: root.showPassword ? qsTr("隐藏密码") : qsTr("显示密码")
                    onClicked: root.showPassword = !root.showPassword

                    contentItem: SystemSymbol {
                        objectName: "passwordEyeSymbol"
                        name: root.showPassword ? "eye" : "eye.slash"
                        size: AppFontScale.scaledSize(14, AppFontScale.level)
                        color: eye.visualFocus ? Colors.accent : Colors.textTertiary
                    }
                    background: Item {}
                }
            ]
        }
        Row {
            topPadding: 14
            spacing: 18

            CheckOption {
                objectName: "passwordRemember"
                title: "记住密码"
                value: root.model.password.rememberPassword
                onFlipped: value => root.model.password.rememberPassword = value
            }
            CheckOption {
                objectName: "passwordAutoLogin"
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
            objectName: "passwordSubmit"
            width: parent.width
            title: "登 录"
            disabled: root.model.password.account.length === 0 || root.model.password.password.length === 0
            busy: root.model.isBusy
            onClicked: root.model.password.runPasswordLogin()
        }
        RegisterEntry {
            width: parent.width
            model: root.model
        }
    }
}
