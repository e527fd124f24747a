import QtQuick
import Quorvel

// The placeholder of a cover: the library's artwork of that name filling the cover, or the
// "music.note" symbol when the program carries no such artwork. Shared by the libraries' covers.
Item {
    id: root

    required property string artwork
    property real symbolSize: 16

    readonly property bool hasArtwork: MediaLayout.hasArtwork(root.artwork)

    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: root.hasArtwork
        source: root.hasArtwork ? Icons.bundleImage(root.artwork, "svg", undefined) : ""
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectCrop
    }
    Loader {
        anchors.centerIn: parent
        active: !root.hasArtwork
        sourceComponent: SystemSymbol { name: "music.note"; size: root.symbolSize; color: Colors.textSecondary } // qmllint disable unqualified
    }
}
