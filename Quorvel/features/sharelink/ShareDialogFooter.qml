import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The dialog's footer: "我的分享" (to the share-link list), "取消" and the primary copy button
// ("复制链接", or "复制链接及访问码" when a code is in force), which works in the ready phase only.
Item {
    id: root

    required property ShareDialogModel model

    // "manage" or "close".
    signal leave(string how)

    implicitHeight: Math.max(copy.implicitHeight, cancel.implicitHeight) + 28

    AbstractButton {
        id: manage
        objectName: "openManage"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight + 4
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("我的分享")
        onClicked: root.leave("manage")
        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: manage.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 6

            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "list.bullet.rectangle"
                size: AppFontScale.scaledSize(13, AppFontScale.level)
                color: Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("我的分享")
                color: Colors.accentText
                FontScaled.size: 13
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        PCModalButton {
            id: cancel
            objectName: "footerCancel"
            title: "取消"
            onClicked: root.leave("close")
        }
        PCModalButton {
            id: copy
            objectName: "copyLinkAndCode"
            primary: true
            width: Math.max(96, implicitWidth)
            enabled: root.model.phaseName === "ready"
            opacity: enabled ? 1 : 0.5
            title: root.model.texts.effectiveCode.length > 0 ? "复制链接及访问码" : "复制链接"
            onClicked: root.model.copyLinkAndCode()
        }
    }
}
