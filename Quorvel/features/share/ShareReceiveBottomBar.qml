import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The receive sheet's bottom bar while a share is browsed: the count or the summary, "举报" for
// the selection, the destination menu and "转存".
Item {
    id: root

    required property ShareReceiveViewModel model_

    signal pickTarget()

    height: 56

    Text {
        objectName: "bottomText"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.model_.bottomText
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Button {
            id: report
            objectName: "reportSelection"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model_.selectedCount > 0
            padding: 2
            Accessible.name: qsTr("举报")
            onClicked: root.model_.reporting.beginReport("selection")
            background: Rectangle {
                radius: 4
                color: "transparent"
                border.width: report.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 4

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "flag"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: Colors.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("举报")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
        }
        Button {
            id: target
            objectName: "targetMenu"
            anchors.verticalCenter: parent.verticalCenter
            padding: 2
            Accessible.name: root.model_.saving.targetLabel
            onClicked: targetMenu.popup(target, 0, target.height)
            background: Rectangle {
                radius: 4
                color: "transparent"
                border.width: target.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 4

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: Colors.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model_.saving.targetLabel
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_down"
                    size: 10
                    color: Colors.textSecondary
                }
            }
            Menu {
                id: targetMenu
                title: qsTr("保存位置菜单")
                objectName: "targetMenuItems"

                MenuItem {
                    objectName: "targetDefault"
                    text: qsTr("最近接收")
                    Accessible.name: text
                    onTriggered: root.model_.saving.clearTarget()
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "targetOther"
                    text: qsTr("选择其他文件夹…")
                    Accessible.name: text
                    onTriggered: root.pickTarget()
                }
            }
        }
        Button {
            id: save
            objectName: "saveButton"
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.model_.selectedCount > 0 && !root.model_.saving.isTransferring
            implicitWidth: Math.max(72, implicitContentWidth + 24)
            implicitHeight: 32
            Accessible.name: qsTr("转存")
            onClicked: root.model_.saving.transferSelected()
            background: Rectangle {
                radius: 6
                color: Colors.accentFill
                opacity: save.enabled ? (save.down ? 0.85 : 1) : 0.4
                border.width: save.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Item {
                implicitWidth: children[0].implicitWidth
                implicitHeight: children[0].implicitHeight

                Row {
                    anchors.centerIn: parent
                    spacing: 6

                    SmallSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model_.saving.isTransferring
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("转存")
                        color: Colors.white
                        font.weight: Font.DemiBold
                        FontScaled.size: 13
                    }
                }
            }
        }
    }
}
