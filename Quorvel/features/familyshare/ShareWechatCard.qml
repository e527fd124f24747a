import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The WeChat invitation over the whole manage sheet: a dimmed layer that closes it when
// clicked, and a card with the invitation's QR code (drawn without smoothing; the "qrcode"
// symbol when there is no invitation or no code) and the hint.
Item {
    id: root

    required property ShareManageSheetModel sheet

    objectName: "wechatCard"

    Rectangle {
        objectName: "wechatDim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        TapHandler { onTapped: root.sheet.closeWechatQR() }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 280
        height: card.implicitHeight + 2 * 24
        radius: 14
        color: Colors.surface
        TapHandler {}

        Column {
            id: card
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Item {
                width: parent.width
                height: close.implicitHeight
                AbstractButton {
                    id: close
                    objectName: "wechatClose"
                    anchors.right: parent.right
                    implicitWidth: AppFontScale.scaledSize(12, AppFontScale.level) + 8
                    implicitHeight: implicitWidth
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    onClicked: root.sheet.closeWechatQR()
                    background: FocusFrame { anchors.margins: -2 }
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: AppFontScale.scaledSize(12, AppFontScale.level)
                            color: Colors.textTertiary
                        }
                    }
                }
            }
            Rectangle {
                objectName: "wechatCodeFrame"
                visible: code.hasCode
                anchors.horizontalCenter: parent.horizontalCenter
                width: 180 + 2 * 10
                height: 180 + 2 * 10
                radius: 10
                color: Colors.white
                border.width: 1
                border.color: Colors.borderSubtle
                ShareQRCode {
                    id: code
                    objectName: "wechatCode"
                    readonly property bool hasCode: root.sheet.inviteUrl.length > 0
                    anchors.centerIn: parent
                    width: 180
                    height: 180
                    text: root.sheet.inviteUrl
                }
            }
            Item {
                objectName: "wechatPlaceholder"
                visible: !code.hasCode
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 200
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "qrcode"
                    size: AppFontScale.scaledSize(80, AppFontScale.level)
                    color: Colors.textQuaternary
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("打开微信「扫一扫」扫码加入共享")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12.5
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
