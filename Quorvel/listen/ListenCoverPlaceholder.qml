import QtQuick
import Quorvel

// The placeholder of a cover: the library's artwork of that name filling the cover, or the
// "music.note" symbol when the program carries no such artwork.
Item {
    id: root

    required property string artwork
    property real symbolSize: 16

    readonly property bool hasArtwork: Icons.bundleImageSize(root.artwork, "svg").width > 0

    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: root.hasArtwork
        source: root.hasArtwork ? Icons.bundleImage(root.artwork, "svg", undefined) : ""
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectCrop
    }
    SystemSymbol {
        anchors.centerIn: parent
        visible: !root.hasArtwork
        name: "music.note"
        size: root.symbolSize
        color: Colors.textSecondary
    }
}
