import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RegisterEntry`: the row under the QR, password and SMS forms: "注册账号" (13 pt medium,
// accent blue, underlined under the pointer) opens the registration, "无法登录" (13 pt,
// secondary text, accent blue under the pointer) the account-security help page in the
// information sheet.
Item {
    id: root

    required property LoginViewModel model

    implicitWidth: 300
    implicitHeight: 14 + Math.max(registerLink.implicitHeight, helpLink.implicitHeight)

    AbstractButton {
        id: registerLink

        objectName: "registerEntryRegister"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Link
        Accessible.name: qsTr("注册账号")
        onClicked: root.model.registration.openRegister()

        contentItem: Text {
            text: qsTr("注册账号")
            color: Colors.accentText
            font.weight: Font.Medium
            font.underline: registerLink.hovered || registerLink.visualFocus
            FontScaled.size: 13
        }
        background: Item {}
    }
    AbstractButton {
        id: helpLink

        objectName: "registerEntryHelp"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Link
        Accessible.name: qsTr("无法登录")
        onClicked: root.model.consent.openInfoPage(qsTr("无法登录"), root.model.accountSecurityURL)

        contentItem: Text {
            text: qsTr("无法登录")
            color: helpLink.hovered ? Colors.accentText : Colors.textSecondaryReadable
            font.underline: helpLink.visualFocus
            FontScaled.size: 13
        }
        background: Item {}
    }
}
