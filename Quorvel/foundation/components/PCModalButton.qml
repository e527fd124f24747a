import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PCModalButton`: the rounded text button of a dialog's footer, neutral or `primary`.
// `title` is a string-table key.
AbstractButton {
    id: root

    required property string title
    property bool primary: false
    // A destroying action: red, filled when primary, its text red otherwise.
    property bool destructive: false

    implicitWidth: implicitContentWidth + 2 * 18
    implicitHeight: 32
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 6
        color: root.primary ? (root.destructive ? (root.hovered ? Qt.darker(Colors.dangerFill, 1.1) : Colors.dangerFill)
                                                : (root.hovered ? Colors.accentFillHover : Colors.accentFill))
                            : (root.hovered ? Colors.hoverFill : Colors.surface)
        border.width: root.visualFocus ? 2 : (root.primary ? 0 : 1)
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }

    contentItem: Text {
        text: qsTr(root.title)
        color: root.primary ? Colors.white : root.destructive ? Colors.dangerText : Colors.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: 13
    }
}
