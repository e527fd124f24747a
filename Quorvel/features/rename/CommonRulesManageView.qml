import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CommonRulesManageView`: renames and deletes the saved combinations, in place of the rules
// panel's content. One row at a time is in edit mode; a delete asks first.
Item {
    id: root

    required property BatchRenameViewModel model
    property var renamingId: null
    property string renameText: ""
    property var pendingDeleteId: null

    function startRename(combination) {
        root.renamingId = combination.id
        root.renameText = combination.name
    }
    function commitRename(id) {
        root.renamingId = null
        root.model.commonRules.renameById(id, root.renameText)
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: back.implicitHeight + 24

            AbstractButton {
                id: back
                objectName: "manageBackButton"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("返回")
                onClicked: root.model.commonRules.managing = false
                background: Rectangle {
                    color: "transparent"
                    border.width: back.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                    radius: 4
                }
                contentItem: Row {
                    spacing: 4
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_arrow_left"
                        size: 14
                        color: Colors.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("返回")
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                text: qsTr("管理常用组合")
                color: Colors.textPrimary
                FontScaled.size: 11
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        ListView {
            id: list
            objectName: "manageList"
            width: parent.width
            height: parent.height - y
            visible: root.model.commonRules.entries.length > 0
            clip: true
            spacing: 10
            topMargin: 16
            bottomMargin: 16
            model: root.model.commonRules.entries
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // qmllint disable unqualified
            delegate: Rectangle {
                id: row
                required property var modelData
                readonly property bool editing: root.renamingId === modelData.id
                x: 16
                width: list.width - 32
                height: Math.max(30, rowContent.implicitHeight) + 2 * 10
                radius: 10
                color: Colors.surface
                border.width: 1
                border.color: Colors.borderSubtle

                Row {
                    id: rowContent
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    visible: !row.editing

                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "star"
                        size: AppFontScale.scaledSize(10, AppFontScale.level)
                        color: Colors.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - renameButton.width - deleteButton.width - 2 * 10 - 8
                        objectName: "commonRuleName"
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        color: Colors.textPrimary
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { width: 8; height: 1 }
                    RenameButton {
                        id: renameButton
                        anchors.verticalCenter: parent.verticalCenter
                        title: "重命名"
                        symbol: "pencil"
                        fontSize: 12
                        onClicked: root.startRename(row.modelData)
                    }
                    RenameButton {
                        id: deleteButton
                        anchors.verticalCenter: parent.verticalCenter
                        title: "删除"
                        symbol: "trash"
                        fontSize: 12
                        tint: Colors.red
                        tinted: true
                        onClicked: root.pendingDeleteId = row.modelData.id
                    }
                }
                Row {
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    visible: row.editing

                    BorderedLineField {
                        objectName: "renameCombinationField"
                        width: parent.width - saveButton.width - cancelButton.width - 2 * 10
                        text: root.renameText
                        placeholder: "组合名称"
                        onEdited: (text) => root.renameText = text
                    }
                    RenameButton {
                        id: saveButton
                        objectName: "saveCombinationName"
                        anchors.verticalCenter: parent.verticalCenter
                        title: "保存"
                        kind: "prominent"
                        fontSize: 12
                        onClicked: root.commitRename(row.modelData.id)
                    }
                    RenameButton {
                        id: cancelButton
                        anchors.verticalCenter: parent.verticalCenter
                        title: "取消"
                        fontSize: 12
                        onClicked: root.renamingId = null
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
    Text {
        anchors.centerIn: parent
        visible: root.model.commonRules.entries.length === 0
        text: qsTr("暂无常用组合")
        color: Colors.textTertiaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Popup {
        id: confirm
        objectName: "deleteCombinationConfirm"
        anchors.centerIn: parent
        modal: true
        focus: true
        visible: root.pendingDeleteId !== null
        padding: 16
        onClosed: root.pendingDeleteId = null
        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.border
        }
        contentItem: Column {
            spacing: 10
            Text {
                text: qsTr("删除这个常用组合？")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: qsTr("删除后无法恢复。")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                spacing: 8
                RenameButton {
                    title: "取消"
                    onClicked: confirm.close()
                }
                RenameButton {
                    objectName: "confirmDeleteCombination"
                    title: "删除"
                    kind: "prominent"
                    tint: Colors.danger
                    onClicked: {
                        root.model.commonRules.removeById(root.pendingDeleteId)
                        confirm.close()
                    }
                }
            }
        }
    }
}
