import QtQuick
import Quorvel

// `AddStrForm`: the text the add-text rule at `index` inserts, and where.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    spacing: 12

    FormRow {
        width: root.width
        label: "添加内容"
        isRequired: true
        BorderedLineField {
            width: parent.width
            text: root.model.configText(root.config, "str")
            placeholder: "输入要添加的字符"
            onEdited: (text) => root.model.setConfigText(root.index, "str", text)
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
