import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The footer of the copies sheet: the hint on choosing copies, the close button and the button
// that deletes the chosen copies.
Item {
    id: root

    property DuplicateFilesSheetModel model: null

    signal closeClicked()

    anchors.bottom: parent.bottom
    width: parent.width
    height: 58

    Row {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "selection.pin.in.out"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: Colors.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("拖动框选或勾选要删除的副本")
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        PCModalButton {
            objectName: "duplicatesDismiss"
            title: "关闭"
            onClicked: root.closeClicked()
        }
        AbstractButton {
            id: deleteSelected
            objectName: "duplicatesDeleteSelected"
            enabled: root.model !== null && root.model.canDeleteSelected
            leftPadding: 14
            rightPadding: 14
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 30
            Accessible.role: Accessible.Button
            Accessible.name: root.model ? root.model.deleteButtonTitle : ""
            onClicked: root.model.requestDeleteSelected()
            background: Rectangle {
                radius: 6
                color: Colors.dangerFill
                opacity: deleteSelected.enabled ? 1 : 0.45
                border.width: deleteSelected.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 6

                BusyIndicator {
                    visible: root.model !== null && root.model.isDeleting
                    running: visible
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 12
                    implicitHeight: 12
                    padding: 0
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model ? root.model.deleteButtonTitle : ""
                    color: Colors.white
                    FontScaled.size: 13
                }
            }
        }
    }
}
