import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ForceLogoutOverlay`: the card that says the service signed this device out, over a dimmed
// window, with "取消" and "重新登录".
Item {
    id: root

    property string message: ""
    property real cardWidth: 520

    signal relogin()
    signal cancel()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.42)
    }
    // Takes every click and wheel turn, so nothing below reacts.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        // The shadow: black at 18 %, 8 down.
        anchors.fill: card
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.18)
    }
    Rectangle {
        id: card
        objectName: "forceLogoutCard"
        anchors.centerIn: parent
        width: root.cardWidth
        height: content.implicitHeight + 56
        radius: 16
        color: Colors.surface

        Column {
            id: content
            x: 30
            y: 28
            width: parent.width - 60
            spacing: 0

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.circle.fill"
                    size: AppFontScale.scaledSize(26, AppFontScale.level)
                    color: Colors.forceLogoutIcon
                }
                Text {
                    objectName: "forceLogoutTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("你的账号已被强制退出！")
                    color: Colors.textPrimary
                    font.weight: Font.Bold
                    FontScaled.size: 20
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Item {
                width: 1
                height: 18
            }
            Text {
                objectName: "forceLogoutMessage"
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                lineHeightMode: Text.FixedHeight
                lineHeight: fontInfo.pixelSize * 1.2 + 5
                text: root.message.length > 0 ? root.message
                    : qsTr("当前设备已下线。若此操作非你本人进行，账号可能存在风险，建议立即修改密码。如需在本设备上继续使用，请重新登录。")
                color: Colors.textSecondaryReadable
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                width: 1
                height: 26
            }
            Row {
                width: parent.width
                spacing: 12

                AbstractButton {
                    id: cancelButton
                    objectName: "forceLogoutCancel"
                    width: (parent.width - 12) / 2
                    height: 44
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("取消")
                    onClicked: root.cancel()
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: cancelButton.visualFocus ? 2 : 1
                        border.color: cancelButton.visualFocus ? Colors.accent : Colors.border
                    }
                    contentItem: Text {
                        text: qsTr("取消")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 15
                    }
                }
                AbstractButton {
                    id: reloginButton
                    objectName: "forceLogoutRelogin"
                    width: (parent.width - 12) / 2
                    height: 44
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("重新登录")
                    onClicked: root.relogin()
                    background: Rectangle {
                        radius: 8
                        color: Colors.accentFill
                        border.width: reloginButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Text {
                        text: qsTr("重新登录")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Colors.white
                        font.weight: Font.DemiBold
                        FontScaled.size: 15
                    }
                }
            }
        }
    }
}
