import QtQuick
import Quorvel

// `DirectionPicker`: counts a position from the left ("leftToRight", also for an empty
// selection) or from the right ("rightToLeft").
RulePicker {
    id: root

    required property BatchRenameViewModel renameModel
    property string selection: ""

    signal chosen(string selection)

    width: 100
    options: root.renameModel.options("direction")
    value: root.selection.length > 0 ? root.selection : "leftToRight"
    onPicked: (value) => root.chosen(value)
}
