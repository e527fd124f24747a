import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DelStrForm`: the character classes, the optional position range, the literal text and the
// first-match switch of the delete-text rule at `index`.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config

    readonly property var ticked: root.model.deleteTypes(root.config)
    readonly property bool rangeOn: root.config.start_position !== undefined

    spacing: 12

    FormRow {
        width: root.width
        label: "删除类型"
        alignsTop: true
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: root.model.options("deleteTypes")
                RuleCheckBox {
                    required property var modelData
                    width: Math.max(76, implicitWidth)
                    title: modelData.label
                    // qmllint disable unqualified
                    checked: root.ticked.indexOf(modelData.value) >= 0
                    onFlipped: (on) => root.model.setDeleteType(root.index, modelData.value, on)
                }
            }
        }
    }
    Column {
        spacing: 6
        RuleCheckBox {
            objectName: "rangeBox"
            title: "删除位置区间"
            checked: root.rangeOn
            onFlipped: (on) => root.model.setPositionRange(root.index, on)
        }
        Column {
            leftPadding: 20
            spacing: 6
            enabled: root.rangeOn
            opacity: root.rangeOn ? 1 : 0.45

            Repeater {
                model: [{ word: "从", at: "start_position", direction: "start_direction" },
                        { word: "至", at: "end_position", direction: "end_direction" }]
                Row {
                    id: rangeRow
                    required property var modelData
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(rangeRow.modelData.word)
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 10
                    }
                    NumberField {
                        anchors.verticalCenter: parent.verticalCenter
                        value: root.model.configInt(root.config, rangeRow.modelData.at, 1)
                        from: 1
                        to: 251
                        accessibleName: qsTr(rangeRow.modelData.word)
                        onEdited: (value) => root.model.setConfigInt(root.index, rangeRow.modelData.at, value)
                    }
                    DirectionPicker {
                        anchors.verticalCenter: parent.verticalCenter
                        renameModel: root.model
                        selection: root.model.configText(root.config, rangeRow.modelData.direction)
                        // qmllint enable unqualified
                        accessibleName: qsTr(rangeRow.modelData.word)
                        onChosen: (selection) => root.model.setConfigText(root.index, rangeRow.modelData.direction, selection)
                    }
                }
            }
            Text {
                text: "1~251"
                color: Colors.textTertiaryReadable
                FontScaled.size: 10
            }
        }
    }
    FormRow {
        width: root.width
        label: "指定字符"
        BorderedLineField {
            width: parent.width
            text: root.model.configText(root.config, "del_str")
            placeholder: "输入要删除的字符"
            onEdited: (text) => root.model.setConfigText(root.index, "del_str", text)
        }
    }
    RuleCheckBox {
        title: "仅匹配第一个"
        checked: root.model.configFlag(root.config, "del_first")
        onFlipped: (on) => root.model.setConfigFlag(root.index, "del_first", on)
    }
}
