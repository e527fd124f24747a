import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AgreementView`: the consent line under the sign-in forms, a circular check box and
// "我已阅读并同意 《用户服务协议》和《隐私政策》" on one line; the links open the two pages in the
// information sheet.
Item {
    id: root

    required property LoginViewModel model

    implicitWidth: line.implicitWidth
    implicitHeight: 14 + line.implicitHeight + 12

    Row {
        id: line

        y: 14
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        // The box has no action of its own: this button around it takes the click, Space and the
        // focus, and rings the box while the keyboard is on it.
        PlainCheckRow {
            id: tick

            objectName: "agreementCheckbox"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("我已阅读并同意 ").trim()
            Accessible.checkable: true
            checked: root.model.agreedToTerms
            Accessible.checked: root.model.agreedToTerms
            onClicked: root.model.agreedToTerms = !root.model.agreedToTerms

            contentItem: LoginCheckbox {
                checked: root.model.agreedToTerms
                circular: true
                size: 13
            }
            topInset: -2
            bottomInset: -2
            leftInset: -2
            rightInset: -2
            background: Rectangle {
                radius: width / 2
                color: "transparent"
                border.width: tick.visualFocus ? 1.5 : 0
                border.color: Colors.accent
            }
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Text {
                text: qsTr("我已阅读并同意 ")
                color: Colors.textTertiary
                FontScaled.size: 11
                Accessible.ignored: true
            }
            AgreementLink {
                objectName: "agreementLink"
                title: qsTr("《用户服务协议》")
                onClicked: root.model.openInfoPage("用户服务协议", String(LoginPages.agreementURL))
            }
            Text {
                text: qsTr("和")
                color: Colors.textTertiary
                FontScaled.size: 11
                Accessible.ignored: true
            }
            AgreementLink {
                objectName: "privacyLink"
                title: qsTr("《隐私政策》")
                onClicked: root.model.openInfoPage("隐私政策", String(LoginPages.privacyURL))
            }
        }
    }
}
