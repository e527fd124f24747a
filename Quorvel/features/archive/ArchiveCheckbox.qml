import QtQuick
import Quorvel

// `checkbox(isOn:)`: a 17-point rounded square, outlined when off, filled with a white check
// mark when on. It only draws; the row or button around it takes the click.
Rectangle {
    id: root

    property bool on: false

    implicitWidth: 17
    implicitHeight: 17
    radius: 4
    color: root.on ? Colors.accent : "transparent"
    border.width: 1.5
    border.color: root.on ? Colors.accent : Colors.outlineStrong
    Accessible.ignored: true

    SystemSymbol {
        anchors.centerIn: parent
        visible: root.on
        name: "checkmark"
        size: AppFontScale.scaledSize(10, AppFontScale.level)
        color: Colors.white
    }
}
