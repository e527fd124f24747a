import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One option of a row of chips in the subtitle panel; filled when selected.
AbstractButton {
    id: chipButton
    required property string title
    required property bool selected
    focusPolicy: Qt.StrongFocus
    leftPadding: 9; rightPadding: 9; topPadding: 6; bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: chipButton.title
    background: Rectangle { radius: 7; color: chipButton.selected ? Colors.accentFill : Qt.rgba(1, 1, 1, 0.08); border.width: chipButton.visualFocus ? 1 : 0; border.color: Colors.white }
    contentItem: Text {
        text: chipButton.title
        color: Qt.rgba(1, 1, 1, chipButton.selected ? 1 : 0.8)
        font.weight: chipButton.selected ? Font.Medium : Font.Normal
        FontScaled.size: 12
    }
}
