import QtQuick
import Quorvel

// `ClientIcon`: one icon asset, by its raw value, fitted into a square of `size`. A template
// asset is drawn in `color`; the six coloured assets keep their own colours.
Item {
    id: root

    required property string asset
    property real size: 16
    property color color: Colors.textPrimary

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: Icons.clientIcon(root.asset, root.color)
        sourceSize.width: root.size
        sourceSize.height: root.size
        fillMode: Image.PreserveAspectFit
    }
}
