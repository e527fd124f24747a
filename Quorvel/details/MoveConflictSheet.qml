import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MoveConflictSheet`: a choice per name that already exists in the target folder, starting at
// keeping both; folders may also be merged.
FileSheet {
    id: root

    required property FilesHostedSheets view
    // Conflict key to "keepBoth", "replace" or "merge".
    property var choices: ({})

    objectName: "moveConflictSheet"
    title: qsTr("目标文件夹中有同名项目")
    open_: root.view.showsMoveConflictSheet
    onOpen_Changed: if (root.open_) root.choices = ({})
    onAccepted: {
        const actions = {}
        for (const row of root.view.moveConflictRows)
            actions[row.key] = root.choices[row.key] || "keepBoth"
        root.view.confirmMoveConflict(actions)
    }
    onClosed_: root.view.cancelMoveConflict()

    // qmllint disable unqualified
    Repeater {
        model: root.view.moveConflictRows

        Row {
            id: conflict
            required property var modelData
            spacing: 10

            Text {
                width: 200
                anchors.verticalCenter: parent.verticalCenter
                text: conflict.modelData.name
                elide: Text.ElideMiddle
                color: Colors.textPrimary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ComboBox {
                objectName: "conflictChoice"
                width: 150
                textRole: "title"
                valueRole: "value"
                model: conflict.modelData.isFolder
                       ? [{ title: qsTr("保留两者"), value: "keepBoth" }, { title: qsTr("替换"), value: "replace" },
                          { title: qsTr("合并"), value: "merge" }]
                       : [{ title: qsTr("保留两者"), value: "keepBoth" }, { title: qsTr("替换"), value: "replace" }]
                Accessible.name: conflict.modelData.name
                onActivated: {
                    const next = Object.assign({}, root.choices)
                    next[conflict.modelData.key] = currentValue
                    root.choices = next
                }
            }
        }
    }
    // qmllint enable unqualified
}
