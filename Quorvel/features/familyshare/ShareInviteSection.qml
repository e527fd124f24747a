import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The manage sheet's invitations, for every member: "共享邀请" and the five channels as a
// centred row (fellows, WeChat, Weibo, QQ Zone, copying the link).
Column {
    id: root

    required property ShareManageSheetModel sheet

    spacing: 14
    bottomPadding: 24

    Item {
        width: root.width
        height: 8 + 1
        Rectangle { y: 8; width: parent.width; height: 1; color: Colors.divider }
    }
    Text {
        leftPadding: 22
        rightPadding: 22
        text: qsTr("共享邀请")
        color: Colors.textSecondaryReadable
        font.weight: Font.DemiBold
        FontScaled.size: 13.5
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 6
        bottomPadding: 6
        spacing: 18
        Repeater {
            model: root.sheet.channelList
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: channel
                required property var modelData
                objectName: "channel-" + channel.modelData.id
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr(channel.modelData.title)
                onClicked: root.sheet.invite(channel.modelData.id)
                background: Rectangle {
                    color: "transparent"
                    radius: 6
                    border.width: channel.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Column {
                    spacing: 8
                    BundleImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: channel.modelData.id
                        size: 46
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr(channel.modelData.title)
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11.5
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
