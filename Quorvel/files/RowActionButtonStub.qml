import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
AbstractButton {
    id: actionButton
    property string iconName
    property string help
    property bool danger: false
    implicitWidth: 26
    implicitHeight: 26
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(actionButton.help)
    background: Rectangle {
        radius: 6
        color: actionButton.hovered ? Colors.accentTintStrong : "transparent"
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: actionButton.iconName
            size: 14
            color: actionButton.hovered ? Colors.accent : Colors.iconSecondary
        }
    }
    AppHelp {
        text: qsTr(actionButton.help)
    }
}
