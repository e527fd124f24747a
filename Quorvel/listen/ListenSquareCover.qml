import QtQuick
import Quorvel

// `ListenSquareCover`: an entry's square cover of `size`, corners of 6, over the library's square
// placeholder artwork ("music.note" without it).
Item {
    id: root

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
    ListenCoverPlaceholder {
        anchors.fill: parent
        visible: !cover.hasImage
        artwork: "my_listen_default_thumbnail_1_1"
        symbolSize: 16
    }
    CachedThumbImage {
        id: cover
        anchors.fill: parent
        cornerRadius: 6
        url: root.coverUrl
    }
}
