import QtQuick
import Quorvel

// `ResetAllFileNameForm`: the new base name and the serial number's position, start, digits
// and separator of the reset-name rule at `index`.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    spacing: 12

    FormRow {
        width: root.width
        label: "新文件名"
        BorderedLineField {
            width: parent.width
            text: root.model.configText(root.config, "file_name")
            placeholder: "留空则使用现有名称"
            onEdited: (text) => root.model.setResetFileName(root.index, text)
        }
    }
    FormRow {
        width: root.width
        label: "序号位置"
        RulePicker {
            options: root.model.options("serialPosition")
            value: root.model.configInt(root.config, "serial_position", 0)
            accessibleName: qsTr("序号位置")
            onPicked: (value) => root.model.setConfigInt(root.index, "serial_position", value)
        }
    }
    FormRow {
        width: root.width
        label: "开始序号"
        NumberRow {
            model: root.model
            index: root.index
            config: root.config
            key: "start_serial"
            to: 999
            title: "开始序号"
        }
    }
    FormRow {
        width: root.width
        label: "序号位数"
        NumberRow {
            model: root.model
            index: root.index
            config: root.config
            key: "serial_len"
            to: 5
            title: "序号位数"
        }
    }
    FormRow {
        width: root.width
        label: "分隔符"
        RulePicker {
            options: root.model.options("separator")
            value: root.model.configInt(root.config, "separator", 5)
            accessibleName: qsTr("分隔符")
            onPicked: (value) => root.model.setConfigInt(root.index, "separator", value)
        }
    }
}
