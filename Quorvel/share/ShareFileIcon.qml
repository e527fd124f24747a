import QtQuick
import Quorvel

// The type icon of a received entry, or its thumbnail once that has loaded (never for folders).
Item {
    id: root

    required property var file
    property real edge: 32
    property real corner: 6

    implicitWidth: edge
    implicitHeight: edge

    FileTypeIcon {
        anchors.centerIn: parent
        assetName: root.file.icon
        size: root.edge
        visible: thumb.status !== Image.Ready
    }
    Image {
        id: thumb
        anchors.fill: parent
        source: root.file.thumb
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
        Accessible.ignored: true
    }
}
