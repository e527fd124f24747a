import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AccountMenuView`: the account menu: the user's header (avatar, name, account number,
// membership), the space meter with "扩容", and the commands "购买 VIP", "设置" and "退出登录".
// It acts through its signals only.
Column {
    id: root

    required property AccountViewModel model
    // The signed-in account's number; empty without session (the number is left out).
    property string accountNumber: ""

    signal openSettings()
    // An empty anchor is the purchase centre's default tab.
    signal buyVIP(string anchor)
    signal logout()

    // What the header's texts may take beside the avatar.
    readonly property real headerTextWidth: root.width - 28 - 44 - 12

    width: 260
    spacing: 0

    Row {
        spacing: 12
        leftPadding: 14
        rightPadding: 14
        topPadding: 14
        bottomPadding: 12

        CachedAvatar {
            anchors.verticalCenter: parent.verticalCenter
            url: root.model.avatarURL
            size: 44
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                objectName: "accountMenuName"
                width: root.headerTextWidth
                elide: Text.ElideRight
                text: root.model.hasUser ? root.model.userName : qsTr("加载中…")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // The number and the badge share a line where the menu's width holds both, the
            // badge goes under a long number (English, a larger text size), and a number the
            // width cannot hold on one line goes on to the next.
            Flow {
                id: numberRow
                width: root.headerTextWidth
                spacing: 6

                Text {
                    id: number
                    objectName: "accountMenuNumber"
                    visible: root.accountNumber.length > 0
                    width: Math.min(number.implicitWidth, root.headerTextWidth)
                    wrapMode: Text.WrapAnywhere
                    text: qsTr("Zarn账号") + "_" + root.accountNumber
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                VipBadge {
                    id: badge
                    vipName: root.model.vipDisplayName
                    badgeHeight: 14
                }
            }
        }
    }

    Rectangle {
        visible: root.model.hasSpace
        width: root.width
        height: 1
        color: Colors.divider
    }
    Column {
        objectName: "accountMenuSpace"
        visible: root.model.hasSpace
        width: root.width
        spacing: 5
        leftPadding: 14
        rightPadding: 14
        topPadding: 10
        bottomPadding: 10

        SpaceBar {
            objectName: "accountMenuSpaceBar"
            width: root.width - 28
            ratio: root.model.spaceRatio
            alarming: root.model.spaceAlarming
        }
        Item {
            width: root.width - 28
            implicitHeight: Math.max(spaceText.implicitHeight, expand.implicitHeight)

            Text {
                id: spaceText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.spaceText
                color: Colors.textSecondaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: expand
                objectName: "accountMenuExpand"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("扩容")
                onClicked: root.buyVIP("space")
                background: FocusFrame {}
                contentItem: Text {
                    text: qsTr("扩容")
                    color: Colors.accentText
                    font.weight: Font.Medium
                    FontScaled.size: 11
                }
            }
        }
    }
    Rectangle {
        width: root.width
        height: 1
        color: Colors.divider
    }
    Column {
        width: root.width
        topPadding: 4
        bottomPadding: 4

        AccountMenuRow {
            objectName: "accountMenuBuyVIP"
            width: root.width
            asset: "client_vip"
            title: "购买 VIP"
            tint: Colors.gold
            onClicked: root.buyVIP("")
        }
        AccountMenuRow {
            objectName: "accountMenuSettings"
            width: root.width
            asset: "client_setting"
            title: "设置"
            tint: Colors.textPrimary
            onClicked: root.openSettings()
        }
        AccountMenuRow {
            objectName: "accountMenuLogout"
            width: root.width
            asset: "client_log_out"
            title: "退出登录"
            tint: Colors.red
            onClicked: root.logout()
        }
    }
}
