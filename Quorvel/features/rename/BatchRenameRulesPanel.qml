import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BatchRenameRulesPanel`: the rule editor beside the preview: the saved combinations, one
// card per rule, and the button that saves the rules as a combination; the management of the
// combinations in their place while it is open.
Item {
    id: root

    required property BatchRenameViewModel model
    // Where the keys go once the rules have changed: a card whose control had them went or hid
    // (Qt Quick leaves them on a hidden control, and a card built anew has none of them).
    property var keysFor: null

    // After the cards have followed the change: this view hears the rules before their cards'
    // model does.
    function giveKeys() {
        const keys = root.keysFor
        root.keysFor = null
        const card = keys ? cards.itemAt(Math.min(keys.index, cards.count - 1)) as RuleCardView : null
        // Laid out first, a new card's rows and forms as well as the cards, so that the view
        // scrolls to where the control now stands (FocusReveal): the cards' rows are laid out
        // with the next frame, which may come after this.
        root.layOut(column)
        if (card)
            card.keysTo(keys.control, keys.reason)
    }

    // Every row and column below `item`, the innermost first (each takes its size from those
    // inside it).
    function layOut(item: Item) {
        for (let i = 0; i < item.children.length; ++i)
            root.layOut(item.children[i])
        const positioner = item as Positioner
        if (positioner)
            positioner.forceLayout()
    }

    Connections {
        target: root.model.rules
        function onChanged() {
            if (root.keysFor)
                keysLater.restart()
        }
    }
    Timer {
        id: keysLater
        interval: 0
        onTriggered: root.giveKeys()
    }

    Loader {
        anchors.fill: parent
        active: root.model.commonRules.managing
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
        visible: !root.model.commonRules.managing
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
                id: cards
                model: root.model.rules.listModel
                // qmllint disable unqualified
                delegate: RuleCardView {
                    width: column.width
                    model: root.model
                    onKeysMove: (index, control, reason) => root.keysFor = { index: index, control: control, reason: reason }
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
                onClicked: root.model.commonRules.showsSave = true
            }
        }
    }
}
