import QtQuick
import Quorvel

// `MoveStrForm`: which character position the move-characters rule at `index` moves, and where.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    spacing: 12

    Repeater {
        model: [{ before: "将第", key: "from", after: "位，" }, { before: "移动到", key: "to", after: "位" }]
        Row {
            id: moveRow
            required property var modelData
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(moveRow.modelData.before)
                color: Colors.textPrimary
                FontScaled.size: 12
            }
            NumberField {
                anchors.verticalCenter: parent.verticalCenter
                // qmllint disable unqualified
                value: root.model.configInt(root.config, moveRow.modelData.key, 1)
                // qmllint enable unqualified
                from: 1
                to: 255
                accessibleName: qsTr(moveRow.modelData.before)
                onEdited: (value) => root.model.setConfigInt(root.index, moveRow.modelData.key, value)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(moveRow.modelData.after)
                color: Colors.textPrimary
                FontScaled.size: 12
            }
        }
    }
}
