import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FindAndReplaceForm`: search method, search text, replacement, match case and first match
// only of the find-and-replace rule at `index`.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    readonly property bool isRegex: root.model.configInt(root.config, "find_func", 0) === 1

    spacing: 12

    FormRow {
        width: root.width
        label: "查找方法"
        RulePicker {
            options: root.model.options("findMethod")
            value: root.model.configInt(root.config, "find_func", 0)
            accessibleName: qsTr("查找方法")
            onPicked: (value) => root.model.setFindMethod(root.index, value)
        }
    }
    FormRow {
        width: root.width
        label: "查找内容"
        isRequired: true
        BorderedLineField {
            objectName: "findField"
            width: parent.width
            text: root.model.configText(root.config, "find_str")
            placeholder: "输入要查找的内容"
            showsClearButton: true
            onEdited: (text) => root.model.setConfigText(root.index, "find_str", text)
        }
    }
    FormRow {
        width: root.width
        label: "替换为"
        BorderedLineField {
            objectName: "replaceField"
            width: parent.width
            text: root.model.configText(root.config, "replace_str")
            placeholder: "输入替换后的内容（留空则删除）"
            showsClearButton: true
            onEdited: (text) => root.model.setConfigText(root.index, "replace_str", text)
        }
    }
    Row {
        spacing: 5
        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "info.circle"
            size: AppFontScale.scaledSize(12, AppFontScale.level)
            color: Colors.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("提示：留空表示删除查找到的内容")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    RuleCheckBox {
        title: "匹配大小写字母"
        checked: root.model.matchesCase(root.config)
        onFlipped: (on) => root.model.setMatchCase(root.index, on)
    }
    RuleCheckBox {
        title: "只匹配第一个"
        enabled: !root.isRegex
        checked: root.model.configFlag(root.config, "find_first")
        onFlipped: (on) => root.model.setConfigFlag(root.index, "find_first", on)
    }
}
