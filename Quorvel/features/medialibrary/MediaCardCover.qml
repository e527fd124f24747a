import QtQuick
import Quorvel

// An entry's portrait cover (3:4) with its collection badge ("听单" in the audio library, "合集"
// in the video library), its duration badge and, while the pointer is over it, the play button's
// picture. Without a cover address, or until the picture is there (or when it fails), the
// library's placeholder artwork ("music.note" without it). Clicks belong to the card around it.
// The backdrop and the badges are pictures shared by every cover of their look: a grid scrolls
// through thousands of covers.
Item {
    id: root

    // "listen" or "watch": the badge, the placeholder artwork and the names of the parts.
    required property string library
    property url coverUrl: ""
    property bool isCollection: false
    property string durationText: ""
    // The card's width; the height follows at 4:3.
    property real fixedWidth: 150
    // The pointer is over the cover (the card around it reports it).
    property bool hovering: false

    implicitWidth: root.fixedWidth
    implicitHeight: root.fixedWidth * 4 / 3
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    CoverBackdrop {
        anchors.fill: parent
        radius: 8
        fill: Qt.rgba(Colors.textTertiary.r, Colors.textTertiary.g, Colors.textTertiary.b, 0.12)
        artwork: cover.hasImage ? "" : (root.library === "watch" ? "my_watch_default_thumbnail_vertical_3_4" : "my_listen_default_thumbnail_vertical_9_16")
        symbol: cover.hasImage ? "" : "music.note"
        symbolSize: AppFontScale.scaledSize(34, AppFontScale.level)
        symbolColor: Colors.textSecondary
    }
    CachedThumbImage {
        id: cover
        objectName: root.library + "CardImage"
        anchors.fill: parent
        cornerRadius: 8
        url: root.coverUrl
        // Without an address it has nothing to draw: no picture of its own to paint either.
        visible: root.coverUrl != ""
    }
    CoverBadge {
        objectName: root.library + "CollectionBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        visible: root.isCollection
        text: !root.isCollection ? "" : root.library === "watch" ? qsTr("合集") : qsTr("听单")
        horizontalPadding: 6
        verticalPadding: 2
        radius: 4
        fill: Qt.rgba(Colors.listenPlaylistBadge.r, Colors.listenPlaylistBadge.g, Colors.listenPlaylistBadge.b, 0.9)
        color: Colors.white
        font.weight: Font.Medium
        FontScaled.size: 10
    }
    CoverBadge {
        objectName: root.library + "DurationBadge"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 6
        visible: root.durationText.length > 0
        text: root.durationText
        horizontalPadding: 5
        verticalPadding: 2
        radius: 4
        fill: Qt.rgba(0, 0, 0, 0.6)
        color: Colors.white
        font.weight: Font.Medium
        FontScaled.size: 10
    }
    Loader {
        anchors.fill: parent
        active: root.hovering
        // qmllint disable unqualified
        sourceComponent: Item {
            objectName: root.library + "HoverPlay"
            Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(0, 0, 0, 0.4) }
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.92)
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "play.fill"
                    size: AppFontScale.scaledSize(15, AppFontScale.level)
                    color: Colors.white
                }
            }
        }
        // qmllint enable unqualified
    }
}
