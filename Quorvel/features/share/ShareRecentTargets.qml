import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The strip of recent destinations over the receive sheet's bottom bar: a chip per folder, the
// current one marked; a click makes it the destination, its menu removes it from the list.
Flickable {
    id: root

    required property ShareReceiveViewModel model_

    height: visible ? 36 : 0
    visible: root.model_.saving.recentTargets.length > 0
    contentWidth: recentRow.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    clip: true

    Row {
        id: recentRow
        leftPadding: 16
        rightPadding: 16
        topPadding: 10
        spacing: 8

        Text {
            anchors.verticalCenter: chips.verticalCenter
            text: qsTr("最近转存")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
        }
        Row {
            id: chips
            spacing: 8

            // qmllint disable unqualified
            Repeater {
                model: root.model_.saving.recentTargets

                AbstractButton {
                    id: chip
                    required property var modelData

                    objectName: "recent_" + chip.modelData.id
                    height: 26
                    implicitWidth: implicitContentWidth + 20
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData.name
                    Accessible.checkable: true
                    Accessible.checked: chip.modelData.current
                    onClicked: root.model_.saving.setTarget(chip.modelData.id, chip.modelData.name)
                    background: Rectangle {
                        radius: 13
                        color: Colors.cardBackground
                        border.width: chip.visualFocus ? 2 : 1
                        border.color: chip.visualFocus ? Colors.accentMuted
                                                       : (chip.modelData.current ? Colors.accent : "transparent")
                    }
                    contentItem: Item {
                        implicitWidth: children[0].implicitWidth
                        implicitHeight: children[0].implicitHeight

                        Row {
                            anchors.centerIn: parent
                            spacing: 5

                            FileTypeIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                assetName: "folder"
                                size: 14
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.name
                                maximumLineCount: 1
                                color: chip.modelData.current ? Colors.accentText : Colors.textPrimary
                                FontScaled.size: 12
                            }
                        }
                    }
                    AppHelp {
                        text: qsTr("转存到「%@」").replace("%@", () => chip.modelData.name)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: chipMenu.popup()
                    }
                    Keys.onMenuPressed: chipMenu.popup()
                    Menu {
                        id: chipMenu

                        title: qsTr("最近位置菜单")
                        MenuItem {
                            objectName: "removeRecent"
                            text: qsTr("从最近转存中移除")
                            Accessible.name: text
                            onTriggered: root.model_.saving.removeRecentTarget(chip.modelData.id)
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
