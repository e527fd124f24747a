import QtQuick
import Quorvel

// `AddSeparatorForm`: the separator the insert-separator rule at `index` puts in, and where.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    spacing: 12

    FormRow {
        width: root.width
        label: "分隔符"
        RulePicker {
            options: root.model.options("insertSeparator")
            value: root.model.configInt(root.config, "separator", 1)
            accessibleName: qsTr("分隔符")
            onPicked: (value) => root.model.setConfigInt(root.index, "separator", value)
        }
    }
    FormRow {
        width: root.width
        label: "插入位置"
        NumberRow {
            model: root.model
            index: root.index
            config: root.config
            key: "pos"
            to: 255
            title: "插入位置"
        }
    }
}
