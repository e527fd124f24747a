import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RuleCardView`: one rule of the rules panel: its position, its kind, its form, and on the
// last card the add-rule button. The fields come from BatchRenameRulesModel.
Rectangle {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property string kind
    required property var config

    readonly property bool isLast: root.index === root.model.rules.count - 1

    // The keys are on a control of this card that goes, or hides, with a change of the rules: the
    // card the panel shows in its place takes them on its control of that name (`keysTo`).
    signal keysMove(int index, string control, int reason)

    // A change that takes this card away runs after the control that asked for it is done.
    // `fromConfirm`: asked from the card's delete confirmation, whose keys lie in its own popup.
    function removeLater(fromConfirm) {
        const model = root.model, index = root.index
        root.handKeys(Math.max(0, Math.min(index, model.rules.count - 2)), "kindPicker", fromConfirm)
        Qt.callLater(() => model.rules.remove(index))
    }
    function changeTypeLater(kind) {
        const model = root.model, index = root.index
        root.handKeys(index, "kindPicker", false)
        Qt.callLater(() => model.rules.changeType(index, kind))
    }
    // Only when the keys are in this card now (or `always`); with the focus mark where the keyboard
    // brought them.
    function handKeys(index, control, always) {
        const focused = root.Window.activeFocusItem
        let inside = always && !!focused
        for (let item = focused; item && !inside; item = item.parent)
            inside = item === root
        if (inside)
            root.keysMove(index, control, focused.visualFocus === true ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    // Gives the keys to the card's control of that name, if it shows.
    function keysTo(control, reason) {
        const target = control === "addRuleButton" ? addButton : kindPicker
        if (target.visible && target.enabled)
            target.forceActiveFocus(reason)
    }

    implicitHeight: column.implicitHeight + 2 * 16
    radius: 12
    color: Colors.surface
    border.width: 1
    border.color: Colors.borderSubtle

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(18, deleteButton.implicitHeight, titleText.implicitHeight)

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "ruleBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 9
                    color: Colors.accentFill
                    Text {
                        anchors.centerIn: parent
                        text: root.index + 1
                        color: Colors.white
                        font.bold: true
                        FontScaled.size: 10
                    }
                }
                Text {
                    id: titleText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("重命名规则")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 12
                    Accessible.role: Accessible.Heading
                    Accessible.name: text + " " + (root.index + 1)
                }
            }
            AbstractButton {
                id: deleteButton
                objectName: "deleteRuleButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.rules.count > 1
                implicitWidth: 18
                implicitHeight: 18
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("删除这条规则？")
                onClicked: confirm.open()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: deleteButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: SystemSymbol {
                    name: "trash"
                    size: 14
                    color: Colors.iconSecondary
                }

                Popup {
                    id: confirm
                    objectName: "deleteRuleConfirm"
                    x: deleteButton.width - width
                    y: deleteButton.height + 4
                    padding: 12
                    focus: true
                    background: Rectangle {
                        radius: 8
                        color: Colors.surface
                        border.width: 1
                        border.color: Colors.border
                    }
                    contentItem: Column {
                        spacing: 10
                        Text {
                            text: qsTr("删除这条规则？")
                            color: Colors.textPrimary
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Row {
                            spacing: 8
                            RenameButton {
                                title: "取消"
                                onClicked: confirm.close()
                            }
                            RenameButton {
                                objectName: "confirmDeleteRule"
                                title: "删除"
                                kind: "prominent"
                                tint: Colors.danger
                                onClicked: {
                                    root.removeLater(true)
                                    confirm.close()
                                }
                            }
                        }
                    }
                }
            }
        }
        FormRow {
            width: parent.width
            label: "规则类型"
            RulePicker {
                id: kindPicker
                objectName: "kindPicker"
                width: parent.width
                options: root.model.rules.kinds()
                labelRole: "title"
                valueRole: "kind"
                value: root.kind
                accessibleName: qsTr("规则类型")
                onPicked: (value) => root.changeTypeLater(value)
            }
        }
        Loader {
            width: parent.width
            sourceComponent: root.kind === "findAndReplace" ? findAndReplace
                           : root.kind === "resetAllFileName" ? resetAllFileName
                           : root.kind === "addStr" ? addStr
                           : root.kind === "delStr" ? delStr
                           : root.kind === "moveStr" ? moveStr
                           : root.kind === "capsLook" || root.kind === "stChange" || root.kind === "changeHalfWidth" ? singleChoice
                           : root.kind === "addParent" ? addParent
                           : root.kind === "addSeparator" ? addSeparator
                           : root.kind === "addTime" ? addTime
                           : root.kind === "csv" ? csv
                           : tokens
        }
        RenameButton {
            id: addButton
            objectName: "addRuleButton"
            width: parent.width
            height: 36
            visible: root.isLast && root.model.rules.canAdd
            title: "添加规则"
            symbol: "plus"
            kind: "plain"
            tint: Colors.accent
            background: Rectangle {
                radius: 8
                color: Colors.accentTint
                border.width: addButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            // The button hides as the new last card shows its own, which takes the keys.
            onClicked: {
                root.handKeys(root.model.rules.count, "addRuleButton", false)
                root.model.rules.add()
            }
        }
    }

    Component {
        id: findAndReplace
        // qmllint disable unqualified
        FindAndReplaceForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: resetAllFileName
        ResetAllFileNameForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: addStr
        AddStrForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: delStr
        DelStrForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: moveStr
        MoveStrForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: singleChoice
        SingleChoiceForm {
            model: root.model
            index: root.index
            config: root.config
            key: root.kind === "stChange" ? "convert" : "func"
            options: root.model.rules.options(root.kind)
        }
    }
    Component {
        id: addParent
        PickerRowsForm {
            model: root.model
            index: root.index
            config: root.config
            rows: [{ label: "文件夹层级", key: "level", table: "parentLevel", fallback: 1 },
                   { label: "添加位置", key: "position", table: "parentPosition", fallback: 1 },
                   { label: "分隔符", key: "separator", table: "separator", fallback: 0 }]
        }
    }
    Component {
        id: addSeparator
        AddSeparatorForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: addTime
        AddTimeForm { model: root.model; index: root.index; config: root.config }
    }
    Component {
        id: csv
        CsvRuleForm { model: root.model; index: root.index }
    }
    Component {
        id: tokens
        TokenComposerForm { model: root.model; index: root.index; config: root.config; kind: root.kind }
        // qmllint enable unqualified
    }
}
