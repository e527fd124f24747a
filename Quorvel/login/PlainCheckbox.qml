import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A plain check box for the consent line until the login form controls' `LoginCheckbox` is
// joined in: a circle (or rounded square) of `size`, accent blue with a white tick when checked,
// a control-border ring otherwise (accent while the pointer is over it).
AbstractButton {
    id: root

    property bool circular: true
    property real size: 13

    implicitWidth: root.size
    implicitHeight: root.size
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked

    background: Rectangle {
        radius: root.circular ? width / 2 : 4
        color: root.checked ? Colors.accent : Colors.surface
        border.width: 1.5
        border.color: root.checked || root.hovered || root.visualFocus ? Colors.accent : Colors.borderStrong
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: root.checked
            text: "✓"
            color: Colors.white
            font.bold: true
            FontScaled.size: root.size / 2 + 1
        }
    }
}
