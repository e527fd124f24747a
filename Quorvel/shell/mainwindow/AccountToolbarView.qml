import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AccountToolbarView`: the account button of the toolbar: avatar, membership badge and a small
// arrow. A click asks the main window to show or hide the account menu.
AbstractButton {
    id: root

    required property AccountViewModel model
    readonly property string helpText: root.model.hasUser ? qsTr(root.model.userName) : qsTr("账户")

    objectName: "accountButton"
    focusPolicy: Qt.TabFocus
    // It opens the account menu.
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.helpText

    contentItem: Row {
        spacing: 6

        CachedAvatar {
            anchors.verticalCenter: parent.verticalCenter
            url: root.model.avatarURL
            size: 22
        }
        VipBadge {
            anchors.verticalCenter: parent.verticalCenter
            vipName: root.model.vipDisplayName
            badgeHeight: 14
        }
        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_arrow_down"
            size: 12
            color: Colors.textSecondary
        }
    }
    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: Colors.accent
    }
    padding: 4

    AppHelp {
        text: root.helpText
    }
}
