import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The QR code of a received link over the whole sheet: a dimmed backdrop that closes it when
// clicked, and a card with the code (the app's logo or WeChat's in its centre), the instruction
// and the access code. Clicks on the card do not close it.
Item {
    id: root

    required property string link
    required property string receiveCode
    required property bool wechat

    signal closed()

    Rectangle {
        objectName: "qrBackdrop"
        anchors.fill: parent
        color: Colors.black
        opacity: 0.42

        MouseArea {
            anchors.fill: parent
            onClicked: root.closed()
        }
    }
    Rectangle {
        objectName: "qrCard"
        anchors.centerIn: parent
        width: 320
        height: card.implicitHeight
        radius: 14
        color: Colors.surface

        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: card
            width: parent.width

            Item {
                width: parent.width
                height: titleText.implicitHeight + 28

                Text {
                    id: titleText
                    objectName: "qrTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    y: 16
                    // Beside the close button; a longer title (English) wraps.
                    width: parent.width - 20 - 8 - close.width - 20
                    wrapMode: Text.Wrap
                    text: root.wechat ? qsTr("微信扫码分享") : qsTr("QuorvelApp或微信扫码分享")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Button {
                    id: close
                    objectName: "qrClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: titleText.verticalCenter
                    width: 24
                    height: 24
                    Accessible.name: qsTr("关闭")
                    onClicked: root.closed()
                    background: Rectangle {
                        radius: 4
                        color: close.hovered ? Colors.hoverFill : "transparent"
                        border.width: close.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 13
                            color: Colors.textSecondary
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Colors.divider
            }
            Column {
                x: 24
                width: parent.width - 48
                topPadding: 20
                bottomPadding: 24
                spacing: 12

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 200
                    height: 200
                    radius: 10
                    color: "#FFFFFF"

                    ShareQRCode {
                        objectName: "qrCode"
                        anchors.centerIn: parent
                        width: 180
                        height: 180
                        text: root.link
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("二维码")
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: logo.width + 6
                        height: logo.height + 6
                        radius: 6
                        color: "#FFFFFF"

                        BundleImage {
                            id: logo
                            objectName: "qrLogo"
                            anchors.centerIn: parent
                            name: root.wechat ? "wechat" : "zarnlogo"
                            size: root.wechat ? 30 : 32
                        }
                    }
                }
                Text {
                    objectName: "qrInstruction"
                    // A longer line (English, a larger text size) wraps inside the card's margins.
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.wechat ? qsTr("请用微信「扫一扫」扫描二维码") : qsTr("请用QuorvelApp或微信「扫一扫」扫描二维码")
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("扫码后即可分享给好友或朋友圈")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "qrCodeLine"
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.StyledText
                    text: root.receiveCode.length > 0
                          ? qsTr("访问码 ") + "<b><font color=\"" + Colors.accentText + "\">" + root.receiveCode + "</font></b>"
                          : qsTr("无需访问码")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.receiveCode.length > 0 ? qsTr("访问码 ") + root.receiveCode : qsTr("无需访问码")
                }
            }
        }
    }
}
