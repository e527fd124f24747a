import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
AbstractButton {
    id: more
    implicitWidth: 26
    implicitHeight: 26
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("更多")
    background: Rectangle {
        radius: 6
        color: more.hovered ? Colors.accentTintStrong : "transparent"
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: "client_more"
            size: 14
            color: more.hovered ? Colors.accent : Colors.iconSecondary
        }
    }
    AppHelp {
        text: qsTr("更多")
    }
}
