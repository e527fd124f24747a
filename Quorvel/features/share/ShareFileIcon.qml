import QtQuick
import Quorvel

// The type icon of a received entry, or its thumbnail once that has loaded (never for folders),
// cut to rounded corners.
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
        visible: !thumb.hasImage
    }
    CachedThumbImage {
        id: thumb
        objectName: "receivedThumb"
        anchors.fill: parent
        url: root.file.thumb
        cornerRadius: root.corner
        Accessible.ignored: true
    }
}
