import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
Rectangle {
    id: chip
    property var label
    readonly property bool neutral: !chip.label || chip.label.color === "" || chip.label.color.toUpperCase() === "#FFFFFF"
    implicitWidth: chipText.implicitWidth + 12
    implicitHeight: chipText.implicitHeight + 4
    radius: height / 2
    color: chip.neutral ? Colors.cardBackground : (chip.label.color.length === 7 ? chip.label.color : Colors.accent)
    border.width: chip.neutral ? 0.5 : 0
    border.color: Colors.border
    Text {
        id: chipText
        anchors.centerIn: parent
        text: chip.label ? chip.label.name : ""
        color: chip.neutral ? Colors.textPrimary : Colors.white
        FontScaled.size: 10
    }
}
