import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stands where the login screens will be: a password sign-in.
Item {
    id: root

    required property LoginPlaceholderModel model

    objectName: "loginPlaceholder"

    Column {
        anchors.centerIn: parent
        spacing: 12
        width: 300

        BundleImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "zarnlogo"
            size: 72
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("登录")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 22
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TextField {
            id: account
            objectName: "loginAccount"
            width: parent.width
            placeholderText: qsTr("账号")
            Accessible.name: qsTr("账号")
            font.pixelSize: AppFontScale.scaledSize(13, AppFontScale.level)
        }
        TextField {
            id: password
            objectName: "loginPassword"
            width: parent.width
            placeholderText: qsTr("密码")
            echoMode: TextInput.Password
            Accessible.name: qsTr("密码")
            font.pixelSize: AppFontScale.scaledSize(13, AppFontScale.level)
            onAccepted: root.model.signIn(account.text, password.text)
        }
        Button {
            objectName: "loginButton"
            width: parent.width
            text: qsTr("登录")
            enabled: !root.model.isBusy
            Accessible.name: text
            onClicked: root.model.signIn(account.text, password.text)
        }
        Text {
            objectName: "loginError"
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.Wrap
            text: root.model.errorMessage
            color: Colors.red
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
