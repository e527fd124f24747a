import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `UpgradeGuideView`: the card of the annual-membership prompt for playing the file as
// uploaded; "暂不" dismisses it. It offers no way to the purchase center.
Rectangle {
    id: root

    signal dismissed()

    implicitWidth: 280 + 56
    implicitHeight: column.implicitHeight + 56
    radius: 14
    color: Qt.rgba(28 / 255, 35 / 255, 51 / 255, 0.97)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Column {
        id: column
        anchors.centerIn: parent
        width: 280
        spacing: 20

        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "crown.fill"
            size: AppFontScale.scaledSize(36, AppFontScale.level)
            color: Colors.warning
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("年费VIP专属功能")
            color: Colors.white
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("原文件播放需年费VIP及以上，去升级")
            color: Qt.rgba(1, 1, 1, 0.75)
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AbstractButton {
            id: later
            objectName: "upgradeGuideLater"
            anchors.horizontalCenter: parent.horizontalCenter
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("暂不")
            onClicked: root.dismissed()
            leftPadding: 24
            rightPadding: 24
            topPadding: 8
            bottomPadding: 8
            contentItem: Text {
                text: qsTr("暂不")
                color: Qt.rgba(1, 1, 1, later.down ? 0.6 : 0.85)
                FontScaled.size: 13
            }
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, later.visualFocus ? 0.8 : 0.25)
            }
        }
    }
}
