import QtQuick
import Quorvel

// What screen readers learn of a masked field: its name and that it takes a password, never its
// text (`SecureFieldNode`). Laid over the field, which is `Accessible.ignored`; the role puts it
// on the accessibility tree.
SecureFieldNode {
    anchors.fill: parent
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: true
}
