import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BatchRenameRulesPanel`: the rule editor beside the preview: the saved combinations, one
// card per rule, and the button that saves the rules as a combination; the management of the
// combinations in their place while it is open.
Item {
    id: root

    required property BatchRenameViewModel model

    Loader {
        anchors.fill: parent
        active: root.model.managingCommonRules
        sourceComponent: CommonRulesManageView {
            // qmllint disable unqualified
            model: root.model
            // qmllint enable unqualified
        }
    }
    // At the largest text sizes the rules run past the panel: Tab scrolls to what it reaches.
    FocusReveal { flickable: flick }
    Flickable {
        id: flick
        objectName: "rulesScroll"
        anchors.fill: parent
        visible: !root.model.managingCommonRules
        contentHeight: column.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 16

            CommonRulesSection {
                width: parent.width
                model: root.model
            }
            Repeater {
                model: root.model.rulesModel
                // qmllint disable unqualified
                delegate: RuleCardView {
                    width: column.width
                    model: root.model
                }
                // qmllint enable unqualified
            }
            RenameButton {
                id: saveButton
                objectName: "saveCombinationButton"
                width: parent.width
                height: 40
                title: "将规则添加到常用组合"
                symbol: "bookmark"
                kind: "plain"
                tint: Colors.textPrimary
                background: Rectangle {
                    radius: 8
                    color: Colors.surface
                    border.width: saveButton.visualFocus ? 2 : 1
                    border.color: saveButton.visualFocus ? Colors.accentMuted : Colors.borderSubtle
                }
                onClicked: root.model.showsSaveCommonRule = true
            }
        }
    }
}
