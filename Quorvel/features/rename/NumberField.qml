import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `NumberField`: a 70-wide integer field in the user's number format, held inside
// `from`...`to`: a stored value outside shows clamped (the rule keeps it until edited), and an
// edit is clamped before it is reported by `edited`.
TextField {
    id: root

    property int value: 1
    property int from: 1
    property int to: 255
    property string accessibleName: ""

    signal edited(int value)

    readonly property int shown: Math.min(Math.max(root.value, root.from), root.to)

    implicitWidth: 70
    text: Number(root.shown).toLocaleString(Qt.locale(), "f", 0)
    validator: IntValidator {
        bottom: -999999
        top: 999999
        locale: Qt.locale().name
    }
    color: Colors.textPrimary
    selectByMouse: true
    FontScaled.size: 13
    Accessible.name: root.accessibleName
    background: Rectangle {
        radius: 5
        color: Colors.surface
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Colors.accentMuted : Colors.border
    }
    onTextEdited: if (root.acceptableInput) root.edited(Math.min(Math.max(Number.fromLocaleString(Qt.locale(), root.text), root.from), root.to))
    onEditingFinished: root.text = Number(root.shown).toLocaleString(Qt.locale(), "f", 0)
}
