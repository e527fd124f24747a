import QtQuick
import Quorvel

// What screen readers learn of a masked field: its name and that it takes a password, never its
// text. Qt 6.4 hands a password field's typed text to screen readers, so the field itself is
// `Accessible.ignored` and this item, laid over it, speaks for it. Qt blanks the name of a
// password node on the bus; the name goes out as its description as well.
Item {
    id: root

    // The masked TextInput or TextField this item stands for.
    required property Item field
    property string name

    anchors.fill: parent
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: true
    Accessible.editable: true
    Accessible.focusable: true
    Accessible.focused: root.field.activeFocus
    Accessible.name: root.name
    Accessible.description: root.name
}
