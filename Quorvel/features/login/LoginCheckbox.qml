import QtQuick
import Quorvel

// `LoginCheckbox`: a box drawn from shapes, `size` square: accent blue with a white tick at
// half its size when checked, the surface with the control border otherwise (the border turns
// blue while the pointer is over the box). A circle when `circular`, else corners of 4. It has
// no action: its owner wraps it in a button.
Item {
    id: root

    property bool checked: false
    property bool circular: false
    property real size: 15

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    HoverHandler {
        id: hover
    }
    Rectangle {
        objectName: "loginCheckboxShape"
        anchors.fill: parent
        radius: root.circular ? width / 2 : 4
        color: root.checked ? Colors.accent : Colors.surface
        border.width: 1.5
        border.color: root.checked || hover.hovered ? Colors.accent : Colors.borderStrong
    }
    SystemSymbol {
        anchors.centerIn: parent
        visible: root.checked
        name: "checkmark"
        size: AppFontScale.scaledSize(root.size / 2, AppFontScale.level)
        color: Colors.white
    }
}
