import QtQuick
import Quorvel

// A system symbol the screens name (one of Icons::systemSymbols: "xmark", "list.bullet", …) in
// a square of `size`, drawn in `color`.
Item {
    id: root

    required property string name
    property real size: 16
    property color color: Colors.textPrimary

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: Icons.systemSymbol(root.name, root.color)
        sourceSize.width: root.size
        sourceSize.height: root.size
        fillMode: Image.PreserveAspectFit
    }
}
