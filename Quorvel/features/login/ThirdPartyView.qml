import QtQuick
import Quorvel

// `ThirdPartyView`: "其他登录方式" between two divider lines and a button per provider (WeChat,
// QQ, Alipay), each starting that provider's sign-in through the terms gate.
Column {
    id: root

    required property LoginViewModel model

    spacing: 14

    Item {
        width: root.width
        height: caption.implicitHeight

        Rectangle {
            anchors.left: parent.left
            anchors.right: caption.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: Colors.divider
        }
        Text {
            id: caption

            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("其他登录方式")
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            anchors.left: caption.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: Colors.divider
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 28

        // Provider values: ThirdPartyProvider (wechat 0, qq 1, alipay 2).
        ChannelButton {
            objectName: "channel.wechat"
            name: qsTr("微信")
            asset: "login_wechat"
            onClicked: root.model.thirdParty.startThirdParty(0)
        }
        ChannelButton {
            objectName: "channel.qq"
            name: "QQ"
            asset: "login_zarn_qq"
            onClicked: root.model.thirdParty.startThirdParty(1)
        }
        ChannelButton {
            objectName: "channel.alipay"
            name: qsTr("支付宝")
            asset: "login_alipay"
            onClicked: root.model.thirdParty.startThirdParty(2)
        }
    }
}
