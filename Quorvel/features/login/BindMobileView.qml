import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BindMobileView`: binding a mobile number, in place of the sign-in forms while the model's
// showBindMobile is true: for an account without a number (bind mode account) or a first
// provider sign-in (bind mode thirdParty). Only the already-registered notice shows inside it;
// other failures reach the window's alert.
Column {
    id: root

    required property LoginViewModel model
    // LoginBinding.BindMode: account 0, thirdParty 1.
    readonly property bool thirdPartyMode: root.model.binding.bindMode === LoginBinding.ModeThirdParty

    topPadding: 4

    Item {
        width: root.width
        height: close.height

        AbstractButton {
            id: close

            objectName: "bindClose"
            anchors.right: parent.right
            width: AppFontScale.scaledSize(12, AppFontScale.level) + 8
            height: width
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: root.model.binding.showBindMobile = false

            background: FocusFrame {}
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: close.hovered || close.visualFocus ? Colors.textPrimary : Colors.textTertiary
                }
            }
        }
    }
    LoginIconBadge {
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "iphone"
        symbolSize: 26
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("绑定手机号")
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 18
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "bindExplanation"
        width: root.width
        topPadding: 6
        bottomPadding: 22
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.thirdPartyMode
              ? LoginPages.format("首次使用%@登录，请绑定手机号完成登录", [root.model.thirdParty.thirdPartyProviderName], LoginPages.revision)
              : qsTr("该账号尚未绑定手机号，绑定后即可登录")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    UnderlineField {
        objectName: "bindMobileField"
        width: root.width
        placeholder: "请输入手机号码"
        text: root.model.binding.bindMobileNumber
        onEdited: value => root.model.binding.bindMobileNumber = value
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
        objectName: "bindCodeField"
        width: root.width
        placeholder: "请输入短信验证码"
        text: root.model.binding.bindCode
        onEdited: value => root.model.binding.bindCode = value
        leading: [
            CodeFieldIcon {}
        ]
        trailing: [
            CodeRequestButton {
                objectName: "bindCodeRequest"
                countdown: root.model.binding.bindCountdown
                busy: root.model.isBusy
                onClicked: root.model.binding.runSendBindCode()
            }
        ]
    }
    Item {
        width: root.width
        height: 24
    }
    LoginSubmitButton {
        objectName: "bindSubmit"
        width: root.width
        title: "绑 定"
        busy: root.model.isBusy
        disabled: !LoginFormRules.bindSubmitEnabled(root.model.binding.bindMobileNumber, root.model.binding.bindCode, root.model.isBusy)
        onClicked: root.model.binding.runSubmitBindMobile()
    }
    Item {
        width: root.width
        height: notice.visible ? 14 : 0
    }
    // The notice and its link side by side, or one under the other when the line would run
    // past the form (English, a larger text size), both centred.
    Grid {
        id: notice

        objectName: "bindRegisteredNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.model.binding.bindRegisteredError
        columns: message.implicitWidth + columnSpacing + resetLink.implicitWidth <= root.width ? 2 : 1
        columnSpacing: 2
        rowSpacing: 4
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        Row {
            id: message

            spacing: 2

            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.circle.fill"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.red
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("该手机号已被注册，")
                color: Colors.dangerText
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        AgreementLink {
            id: resetLink

            objectName: "bindResetPassword"
            title: qsTr("如忘记密码点此重置！")
            fontSize: 12
            onClicked: LoginPages.openInBrowser(root.model.consent.accountSecurityURL)
        }
    }
}
