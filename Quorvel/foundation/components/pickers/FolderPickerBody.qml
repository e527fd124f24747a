import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The folder picker's content: header, toolbar, recent folders, path row, folders, footer and
// action bar, over a model of its own.
Item {
    id: root

    // A FolderPickerViewModel.PickerMode, the items' count, the recent list named by the
    // presenter (-1: the mode's own).
    property int mode: FolderPickerViewModel.ModeMove
    property int itemCount: 0
    property int recentScope: -1
    property var blockedIds: []
    property QtObject pane: null
    // Shown without a file list: the screens' services the picker lists the drive through.
    property ScreenServicesHandle services: null
    property alias picker: model_
    // The new-folder entry.
    property bool creating: false
    property string newFolderName: "新建文件夹"

    signal picked(string id)
    signal pickedNamed(string id, string name)
    signal cancelled()

    objectName: "folderPickerBody"
    implicitWidth: 560
    implicitHeight: 540

    FolderPickerViewModel {
        id: model_
        blockedIds: root.blockedIds
        Component.onCompleted: {
            model_.present(root.mode, root.itemCount, root.recentScope)
            if (root.pane)
                model_.pane = root.pane
            else
                model_.services = root.services
        }
    }

    function beginNewFolder() {
        if (model_.search.length > 0)
            model_.search = ""
        root.newFolderName = "新建文件夹"
        if (!root.creating) {
            root.creating = true
            content.scrollToTop()
        }
        content.focusEntryLater()
    }
    function commitNewFolder() {
        if (root.newFolderName.replace(/^[ \t]+|[ \t]+$/g, "").length === 0)
            return
        model_.submitNewFolder(root.newFolderName)
        root.creating = false
    }
    function confirm() {
        const pick = model_.confirm()
        root.pickedNamed(pick.id, pick.name)
        root.picked(pick.id)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            Text {
                Layout.fillWidth: true
                text: model_.sheet.title
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "folderPickerClose"
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                contentItem: SystemSymbol { name: "xmark"; size: 12; color: Colors.textSecondary }
                background: FocusFrame {}
                onClicked: root.cancelled()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        FolderPickerToolbar {
            Layout.fillWidth: true
            picker: model_
        }
        FolderPickerRecentRow {
            Layout.fillWidth: true
            picker: model_
            visible: model_.sheet.hasRecentScope && model_.sheet.recentRows.length > 0 && model_.search.length === 0
        }
        FolderPickerPathRow {
            Layout.fillWidth: true
            picker: model_
            visible: model_.search.length === 0
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        FolderPickerContent {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            picker: model_
            mode: root.mode
            creating: root.creating
            newFolderName: root.newFolderName
            onNewFolderNameEdited: (text) => root.newFolderName = text
            onCommitNewFolder: root.commitNewFolder()
            onCancelNewFolder: root.creating = false
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        FolderPickerFooter {
            Layout.fillWidth: true
            picker: model_
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        // Action bar
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            AbstractButton {
                id: newFolderButton
                objectName: "folderPickerNewFolder"
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("新建文件夹")
                contentItem: Row {
                    spacing: 6
                    SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "folder.badge.plus"; size: 13; color: Colors.accent }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("新建文件夹"); color: Colors.accentText; FontScaled.size: 13 }
                }
                background: Rectangle { color: "transparent"; radius: 4; border.width: newFolderButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                onClicked: root.beginNewFolder()
            }
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "folderPickerCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "folderPickerConfirm"
                title: model_.sheet.confirmTitle
                primary: true
                onClicked: root.confirm()
            }
        }
    }

    PickerAlert {
        message: model_.errorMessage
        onDismissed: model_.clearError()
    }
}
