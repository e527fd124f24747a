import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RenewLinkSheet`: asks before an expired link is renewed, optionally with its download
// without login, once the user has ticked the sharing agreement (the agreement page opens
// through the page and leaves both boxes as they were). Answers whether download without login
// is renewed too; "确定" is grey and inactive until the agreement is ticked and has no key.
ShareSheetFrame {
    id: root

    // The page: it opens the agreement page.
    required property ShareListScreen screen
    property bool renewSkipLogin: false
    property bool agreedToProtocol: false

    signal answered(var answer)
    signal cancelled()

    objectName: "renewLinkSheet"
    textsFillWidth: false
    textSpacing: 14
    confirmEnabled: root.agreedToProtocol
    onCancelPressed: root.cancelled()
    onConfirmPressed: if (root.agreedToProtocol) root.answered(root.renewSkipLogin)

    Text {
        text: qsTr("确定续期分享？")
        color: Colors.textPrimary
        FontScaled.size: 16
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        text: qsTr("分享的内容带有BT文件将会被过滤")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        spacing: 10

        PCCheckbox {
            objectName: "renewSkipLoginBox"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.renewSkipLogin
            accessibleName: qsTr("同时免登录下载需进行续期")
            onClicked: root.renewSkipLogin = !root.renewSkipLogin
        }
        Text {
            objectName: "renewSkipLoginText"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("同时免登录下载需进行续期")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.ignored: true
            TapHandler {
                onTapped: root.renewSkipLogin = !root.renewSkipLogin
            }
        }
    }
    Row {
        spacing: 10

        PCCheckbox {
            objectName: "renewAgreeBox"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.agreedToProtocol
            accessibleName: qsTr("阅读并同意")
            onClicked: root.agreedToProtocol = !root.agreedToProtocol
        }
        Text {
            objectName: "renewAgreeText"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("阅读并同意")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.ignored: true
            TapHandler {
                onTapped: root.agreedToProtocol = !root.agreedToProtocol
            }
        }
        AbstractButton {
            id: agreementLink
            objectName: "renewAgreementLink"
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            padding: 0
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("《Quorvel用户分享服务协议》")
            onClicked: root.screen.openAgreementPage()
            background: Rectangle {
                color: "transparent"
                border.width: agreementLink.visualFocus ? 1 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("《Quorvel用户分享服务协议》")
                color: Colors.accentText
                FontScaled.size: 13
            }
        }
    }
}
