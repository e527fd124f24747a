import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
AbstractButton {
    id: checkbox
    // `checked` is the button's own; clicking does not flip it (the owner does).
    property string help
    implicitWidth: 15
    implicitHeight: 15
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checkbox.checked
    Accessible.name: checkbox.help
    background: Rectangle {
        radius: 4
        color: checkbox.checked ? Colors.accent : Colors.windowBackground
        border.width: 1.5
        border.color: checkbox.checked || checkbox.hovered ? Colors.accent : Colors.borderStrong
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: checkbox.checked
            text: "\u2713"
            color: Colors.white
            font.bold: true
            FontScaled.size: 9
        }
    }
    AppHelp {
        text: checkbox.help
    }
}
