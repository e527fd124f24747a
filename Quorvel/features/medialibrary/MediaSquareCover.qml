import QtQuick
import Quorvel

// An entry's square cover of `size`, corners of 6, over the library's square
// placeholder artwork ("music.note" without it).
Item {
    id: root

    // "listen" or "watch": the placeholder artwork.
    required property string library
    property url coverUrl: ""
    property real size: 44

    implicitWidth: root.size
    implicitHeight: root.size
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Colors.textTertiary
        opacity: 0.12
    }
    MediaCoverPlaceholder {
        anchors.fill: parent
        visible: !cover.hasImage
        artwork: root.library === "watch" ? "my_watch_default_thumbnail_1_1" : "my_listen_default_thumbnail_1_1"
        symbolSize: 16
    }
    CachedThumbImage {
        id: cover
        anchors.fill: parent
        cornerRadius: 6
        url: root.coverUrl
    }
}
