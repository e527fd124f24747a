import QtQuick
import Quorvel

// The badges made on showing read this file's ids, which the linter does not follow.
// qmllint disable unqualified

// An entry's portrait cover (3:4) with its collection badge ("听单" in the audio library, "合集"
// in the video library), its duration badge and, while the pointer is over it, the play button's
// picture. Without a cover address, or until the picture is there (or when it fails), the
// library's placeholder artwork ("music.note" without it). Clicks belong to the card around it.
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

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Colors.textTertiary
        opacity: 0.12
    }
    MediaCoverPlaceholder {
        anchors.fill: parent
        visible: !cover.hasImage
        artwork: root.library === "watch" ? "my_watch_default_thumbnail_vertical_3_4" : "my_listen_default_thumbnail_vertical_9_16"
        symbolSize: AppFontScale.scaledSize(34, AppFontScale.level)
    }
    CachedThumbImage {
        id: cover
        objectName: root.library + "CardImage"
        anchors.fill: parent
        cornerRadius: 8
        url: root.coverUrl
    }
    // The badges and the play picture are made only while they show: a grid scrolls through
    // thousands of covers.
    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        active: root.isCollection
        sourceComponent: Rectangle {
            objectName: root.library + "CollectionBadge"
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 4
            radius: 4
            color: Qt.rgba(Colors.listenPlaylistBadge.r, Colors.listenPlaylistBadge.g, Colors.listenPlaylistBadge.b, 0.9)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: root.library === "watch" ? qsTr("合集") : qsTr("听单")
                color: Colors.white
                font.weight: Font.Medium
                FontScaled.size: 10
            }
        }
    }
    Loader {
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 6
        active: root.durationText.length > 0
        sourceComponent: Rectangle {
            objectName: root.library + "DurationBadge"
            width: durationLabel.implicitWidth + 10
            height: durationLabel.implicitHeight + 4
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.6)
            Text {
                id: durationLabel
                anchors.centerIn: parent
                text: root.durationText
                textFormat: Text.PlainText
                color: Colors.white
                font.weight: Font.Medium
                FontScaled.size: 10
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.hovering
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
    }
}
