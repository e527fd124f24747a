import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FolderPickerView`: the target folder of a move or a copy. It opens at the root; a folder's
// row enters it, "上一级" goes back, the primary button takes the folder shown. The folders
// being moved or copied are not offered.
FileSheet {
    id: root

    required property FilesHostedSheets view
    required property FilesViewModel pane

    objectName: "folderPickerSheet"
    title: root.view.folderPickerMode === 1 ? qsTr("复制到") : qsTr("移动到")
    primaryTitle: root.view.folderPickerMode === 1 ? "复制到此处" : "移动到此处"
    open_: root.view.showsFolderPicker
    onAccepted: root.view.pickFolder(picker.currentId)
    onClosed_: root.view.closeFolderPicker()

    FolderPickerViewModel {
        id: picker
        pane: root.pane
        blockedIds: root.view.folderPickerBlockedIds
    }

    Row {
        width: parent.width
        spacing: 8

        PCModalButton {
            objectName: "folderPickerUp"
            title: "上一级"
            enabled: picker.canGoUp
            onClicked: picker.goUp()
        }
        Text {
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            text: picker.pathText
            elide: Text.ElideLeft
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    ListView {
        objectName: "folderPickerList"
        width: parent.width
        height: 240
        clip: true
        model: picker.folders
        // qmllint disable unqualified
        delegate: ItemDelegate {
            id: row
            required property var modelData
            width: ListView.view.width
            text: row.modelData.name
            Accessible.role: Accessible.Button
            Accessible.name: row.modelData.name
            onClicked: picker.enter(row.modelData.id, row.modelData.name)
            // The scheme's own colours and text size (the stock delegate keeps the light
            // palette's dark text and a fixed size).
            contentItem: Text {
                text: row.text
                color: Colors.textPrimary
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 13
            }
            background: Rectangle {
                color: row.hovered || row.visualFocus ? Colors.accentTint : "transparent"
                radius: 6
            }
        }
        // qmllint enable unqualified
        Text {
            anchors.centerIn: parent
            visible: !picker.loading && picker.folders.length === 0
            text: qsTr("无子文件夹")
            color: Colors.textTertiary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
