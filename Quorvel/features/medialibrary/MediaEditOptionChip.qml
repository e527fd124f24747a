import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One value of a list of common values or scores; filled when chosen.
AbstractButton {
    id: optionChip
    required property string title
    required property bool chosen
    leftPadding: 12
    rightPadding: 12
    topPadding: 7
    bottomPadding: 7
    Accessible.role: Accessible.Button
    Accessible.name: optionChip.title
    Accessible.checkable: true
    Accessible.checked: optionChip.chosen
    background: Rectangle {
        radius: 6
        color: optionChip.chosen ? Colors.accentFill : Colors.hoverFill
        border.width: optionChip.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: optionChip.title
        color: optionChip.chosen ? Colors.white : Colors.textPrimary
        font.weight: optionChip.chosen ? Font.Medium : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        FontScaled.size: 13
    }
}
