import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SingleChoiceForm`: one check box per option of the rule at `index`; at most one is on, and
// clearing it leaves the rule without a choice under `key`.
Column {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config
    required property string key
    required property var options

    readonly property int chosen: root.model.configInt(root.config, root.key, -2147483647)

    spacing: 6

    Repeater {
        model: root.options
        RuleCheckBox {
            required property var modelData
            title: modelData.label
            // qmllint disable unqualified
            checked: root.chosen === modelData.value
            // qmllint enable unqualified
            onFlipped: (on) => root.model.setChoice(root.index, root.key, modelData.value, on)
        }
    }
}
