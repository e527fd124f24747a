import QtQuick
import Quorvel

// `TransferFlightView`: one file icon moving from `fromPoint` to `toPoint` in 0.55 s, shrinking to 0.3 and
// fading to 0.15 on the way. Its centre is on the line.
Item {
    id: root

    required property point fromPoint
    required property point toPoint
    required property string ext
    property real duration: 0.55
    property bool flying: false
    // 0 at the start, 1 at the end; tests set it to look at a flight mid-way.
    property real travelled: root.flying ? 1 : 0

    width: 30
    height: 30
    x: root.fromPoint.x + (root.toPoint.x - root.fromPoint.x) * root.travelled - width / 2
    y: root.fromPoint.y + (root.toPoint.y - root.fromPoint.y) * root.travelled - height / 2
    scale: 1 - 0.7 * root.travelled
    opacity: 1 - 0.85 * root.travelled

    Behavior on travelled {
        NumberAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad }
    }

    // A soft shadow under the icon.
    Rectangle {
        x: 3
        y: 5
        width: 24
        height: 24
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    BundleImage {
        name: FileTypeIcons.assetName(false, root.ext)
        ext: "svg"
        size: 30
    }

    Component.onCompleted: root.flying = true
}
