import QtQuick
import Quorvel

// The forms made of picker rows (add-folder-name, insert-separator): one FormRow per entry of
// `rows` ([{label, key, table, fallback}]) with a picker over the option table.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config
    required property var rows

    spacing: 12

    Repeater {
        model: root.rows
        FormRow {
            id: pickerRow
            required property var modelData
            // qmllint disable unqualified
            width: root.width
            label: modelData.label
            RulePicker {
                options: root.model.options(pickerRow.modelData.table)
                value: root.model.configInt(root.config, pickerRow.modelData.key, pickerRow.modelData.fallback)
                // qmllint enable unqualified
                accessibleName: qsTr(pickerRow.modelData.label)
                onPicked: (value) => root.model.setConfigInt(root.index, pickerRow.modelData.key, value)
            }
        }
    }
}
