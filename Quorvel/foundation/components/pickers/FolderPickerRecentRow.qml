import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The row of recently chosen folders: a chip enters its folder (a folder being moved is greyed
// and disabled); right click or the menu key offers to take it off the list.
Item {
    id: root

    required property FolderPickerViewModel picker

    implicitHeight: 26 + 8

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 8
        contentWidth: chips.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chips
            objectName: "folderPickerRecentRow"
            height: parent.height
            spacing: 8

            Text {
                objectName: "folderPickerRecentTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.picker.sheet.recentTitle
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: root.picker.sheet.recentRows
                // qmllint disable unqualified
                delegate: AbstractButton {
                    id: chip
                    required property var modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    objectName: "folderPickerRecentChip"
                    enabled: !chip.modelData.blocked
                    implicitHeight: 26
                    leftPadding: 10
                    rightPadding: 10
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData.name
                    ToolTip.visible: chip.hovered
                    ToolTip.text: qsTr("跳转到「%@」").replace("%@", chip.modelData.name)
                    contentItem: Row {
                        spacing: 5
                        BundleImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "folder"
                            size: 14
                            opacity: chip.modelData.blocked ? 0.45 : 1
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.name
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            color: chip.modelData.blocked ? Colors.textTertiaryReadable : Colors.textPrimary
                            FontScaled.size: 12
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Colors.cardBackground
                        border.width: chip.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    onClicked: root.picker.enter(chip.modelData.id, chip.modelData.name)
                    Keys.onMenuPressed: chipMenu.popup(chip, 0, chip.height)
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: chipMenu.popup()
                    }
                    Menu {
                        id: chipMenu
                        title: qsTr("最近位置菜单")
                        ClosureMenuItem {
                            text: root.picker.sheet.recentScopeIsTransfer ? qsTr("从最近转存中移除") : qsTr("从最近操作中移除")
                            handler: () => root.picker.removeRecentTarget(chip.modelData.id)
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
