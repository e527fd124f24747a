import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One member of the manage sheet: avatar, name (with "创建者" for the creator) and account
// number; for the creator of the folder, on every other member's row, "设置权限" and "移除"
// (removal asks nothing).
Item {
    id: root

    required property var modelData
    required property ShareManageSheetModel sheet

    objectName: "member-" + root.modelData.userId
    implicitHeight: 40 + 2 * 10
    Accessible.role: Accessible.ListItem
    Accessible.name: root.modelData.name

    CreatorAvatar {
        id: avatar
        x: 22
        anchors.verticalCenter: parent.verticalCenter
        name: root.modelData.name
        face: root.modelData.face
        size: 40
    }
    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.modelData.name
                textFormat: Text.PlainText
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 13.5
            }
            Rectangle {
                objectName: "creatorBadge"
                visible: root.modelData.isCreator
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + 2 * 6
                height: badge.implicitHeight + 2
                radius: height / 2
                color: Colors.accentTint
                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: qsTr("创建者")
                    color: Colors.accentText
                    FontScaled.size: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Text {
            text: root.modelData.displayUid
            textFormat: Text.PlainText
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
        }
    }
    component MemberButton: AbstractButton {
        id: button
        required property string symbol
        required property string title
        required property color tint
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(button.title)
        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: button.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 4
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: button.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(button.title)
                color: Colors.readableText(button.tint, Colors.scheme)
                FontScaled.size: 12
            }
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 22
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        visible: root.modelData.showsButtons
        MemberButton {
            objectName: "editPermission"
            symbol: "gearshape"
            title: "设置权限"
            tint: Colors.accent
            onClicked: root.sheet.editPermission(root.modelData.userId)
        }
        MemberButton {
            objectName: "removeMember"
            symbol: "person.badge.minus"
            title: "移除"
            tint: Colors.danger
            onClicked: root.sheet.removeMember(root.modelData.userId)
        }
    }
}
