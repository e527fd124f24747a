import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A letter of the people index: its title, semibold in `selectedColor` while chosen.
AbstractButton {
    id: root

    required property string title
    property bool selected: false
    property color selectedColor: Colors.accent
    property real minimumWidth: 16

    implicitWidth: Math.max(root.minimumWidth, label.implicitWidth)
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.selected
    background: Rectangle { color: "transparent"; radius: 3; border.width: root.visualFocus ? 1 : 0; border.color: Colors.accentMuted }
    contentItem: Text { // qmllint disable deferred-property-id
        id: label
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        color: root.selected ? Colors.readableText(root.selectedColor, Colors.scheme) : Colors.textSecondaryReadable
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        FontScaled.size: 12
    }
}
