import QtQuick
import Quorvel

// The icon badge of the two-step, binding and registration views: a 56-point circle of accent
// blue at 10 % with the symbol in accent blue, 14 points of space below it.
Item {
    id: root

    required property string symbol
    // The symbol's base size (points), scaled by the text-size level.
    property real symbolSize: 26

    implicitWidth: 56
    implicitHeight: 56 + 14
    Accessible.ignored: true

    Rectangle {
        width: 56
        height: 56
        radius: 28
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)

        SystemSymbol {
            anchors.centerIn: parent
            name: root.symbol
            size: AppFontScale.scaledSize(root.symbolSize, AppFontScale.level)
            color: Colors.accent
        }
    }
}
