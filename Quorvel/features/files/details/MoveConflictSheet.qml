import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MoveConflictSheet`: the names that already exist in the target folder, with one choice for
// the same-name files and one for the same-name folders (both start at keeping both); items
// that clash with an entry of the other type are renamed by the service. "继续移动" hands the
// choices to the screen; the close and cancel buttons and Esc move nothing.
Popup {
    id: root

    required property FilesHostedSheets view
    required property FilesViewModel pane

    objectName: "moveConflictSheet"
    anchors.centerIn: parent
    width: 440
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: if (root.view.showsMoveConflictSheet) root.view.cancelMoveConflict()

    Connections {
        target: root.view
        function onSheetStateChanged() { root.follow() }
    }
    Component.onCompleted: root.follow()
    function follow() {
        if (root.view.showsMoveConflictSheet && !root.opened)
            root.open()
        else if (!root.view.showsMoveConflictSheet && root.opened)
            root.close()
    }

    background: Rectangle { radius: 12; color: Colors.surface; border.width: 1; border.color: Colors.outline }

    // New choices for every prompt.
    contentItem: Loader { // qmllint disable deferred-property-id
        active: root.visible
        sourceComponent: Column {
            id: body
            objectName: "moveConflictBody"
            readonly property MoveConflictChoices choices: MoveConflictChoices { pane: root.pane } // qmllint disable unqualified
            width: 440
            bottomPadding: 18

            component RadioOption: PlainRadioRow {
                id: option
                required property string label
                property bool selected: false
                objectName: "conflictOption"
                Accessible.role: Accessible.RadioButton
                Accessible.name: qsTr(option.label)
                Accessible.checkable: true
                checked: option.selected
                Accessible.checked: option.selected
                contentItem: Row {
                    spacing: 5
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: option.selected ? "largecircle.fill.circle" : "circle"
                        size: 13
                        color: option.selected ? Colors.accent : Colors.textTertiary
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr(option.label); color: Colors.textPrimary; FontScaled.size: 12 }
                }
                background: Rectangle { color: "transparent"; radius: 3; border.width: option.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            }

            // Header
            Item {
                width: parent.width
                height: 16 + 26
                Text {
                    x: 20
                    y: 16
                    height: 26
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("同名文件冲突")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: closeButton
                    objectName: "moveConflictClose"
                    x: parent.width - 20 - width
                    y: 16
                    implicitWidth: 26
                    implicitHeight: 26
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: 12; color: Colors.textSecondary } }
                    background: Rectangle { color: "transparent"; radius: 4; border.width: closeButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                    onClicked: root.view.cancelMoveConflict() // qmllint disable unqualified
                }
            }
            Text {
                objectName: "moveConflictMessage"
                x: 20
                topPadding: 6
                width: parent.width - 40
                wrapMode: Text.Wrap
                text: body.choices.message
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            Item { width: 1; height: 12 }
            // The clashes: six rows show, more scroll.
            Rectangle {
                x: 20
                width: parent.width - 40
                height: Math.min(216, conflictList.contentHeight) + 2
                radius: 6
                color: Colors.surface
                border.width: 1
                border.color: Colors.border
                ListView {
                    id: conflictList
                    objectName: "moveConflictList"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    model: body.choices.rows
                    ScrollBar.vertical: ScrollBar { policy: conflictList.contentHeight > conflictList.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
                    delegate: Item {
                        id: conflictRow
                        required property var modelData
                        objectName: "moveConflictRow"
                        width: ListView.view.width
                        height: 36
                        Accessible.role: Accessible.StaticText
                        Accessible.name: conflictRow.modelData.name + " " + conflictRow.modelData.label
                        FileTypeIcon {
                            id: icon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            assetName: conflictRow.modelData.assetName
                            size: 26
                        }
                        Text {
                            anchors.left: icon.right
                            anchors.leftMargin: 10
                            anchors.right: kind.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            objectName: "conflictName"
                            text: conflictRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: Colors.textPrimary
                            FontScaled.size: 13
                        }
                        Text {
                            id: kind
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: conflictRow.modelData.label
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                        }
                    }
                }
            }
            // The choices
            Column {
                x: 20
                topPadding: 14
                width: parent.width - 40
                spacing: 12
                Column {
                    objectName: "moveConflictFileGroup"
                    width: parent.width
                    visible: body.choices.fileCount > 0
                    spacing: 6
                    Text { text: qsTr("同名文件（%lld）").replace("%lld", body.choices.fileCount); color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 12 }
                    // The second choice goes under the first where the sheet cannot hold both
                    // on one line (English, a larger text size).
                    Flow {
                        width: parent.width
                        spacing: 16
                        RadioOption { label: "保留两者（自动重命名）"; selected: body.choices.fileAction === "keepBoth"; onClicked: body.choices.fileAction = "keepBoth" }
                        RadioOption { label: "替换目标文件"; selected: body.choices.fileAction === "replace"; onClicked: body.choices.fileAction = "replace" }
                    }
                }
                Column {
                    objectName: "moveConflictFolderGroup"
                    width: parent.width
                    visible: body.choices.folderCount > 0
                    spacing: 6
                    Text { text: qsTr("同名文件夹（%lld）").replace("%lld", body.choices.folderCount); color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 12 }
                    Flow {
                        width: parent.width
                        spacing: 16
                        RadioOption { label: "保留两者（自动重命名）"; selected: body.choices.folderAction === "keepBoth"; onClicked: body.choices.folderAction = "keepBoth" }
                        RadioOption { label: "合并到目标文件夹"; selected: body.choices.folderAction === "merge"; onClicked: body.choices.folderAction = "merge" }
                    }
                }
                Text {
                    objectName: "moveConflictNote"
                    visible: body.choices.mismatchCount > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("另有 %lld 个项目与目标同名但类型不同（文件↔文件夹），将自动重命名").replace("%lld", body.choices.mismatchCount)
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
            Item { width: 1; height: 16 }
            Row {
                x: parent.width - 20 - width
                spacing: 10
                PCModalButton {
                    objectName: "moveConflictCancel"
                    title: "取消"
                    onClicked: root.view.cancelMoveConflict() // qmllint disable unqualified
                }
                PCModalButton {
                    objectName: "moveConflictConfirm"
                    title: "继续移动"
                    primary: true
                    onClicked: root.view.confirmMoveConflict(body.choices.resolutionMap()) // qmllint disable unqualified
                }
            }
        }
    }
}
