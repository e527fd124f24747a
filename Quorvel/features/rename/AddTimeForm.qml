import QtQuick
import Quorvel

// `AddTimeForm`: which date the add-date rule at `index` takes, and the date tokens of the new
// name.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    spacing: 12

    FormRow {
        width: root.width
        label: "时间类型"
        RulePicker {
            options: root.model.options("timeType")
            value: root.model.configInt(root.config, "type", 1)
            accessibleName: qsTr("时间类型")
            onPicked: (value) => root.model.setConfigInt(root.index, "type", value)
        }
    }
    TokenComposerForm {
        width: root.width
        model: root.model
        index: root.index
        config: root.config
        kind: "addTime"
    }
}
