import QtQuick
import Quorvel

// `ShareThumbIcon`: a shared entry's square picture of side `size`: a file's thumbnail (the
// type icon until it has loaded, and when it fails), cut to rounded corners, or the type icon
// of a folder or of a file without one; a video's duration strip along the bottom. `thumb`
// is the entry's description (ShareDetailItems::thumb).
Item {
    id: root

    required property var thumb
    required property real size
    readonly property bool hasThumb: root.thumb.thumbUrl.toString().length > 0

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size
    Accessible.ignored: true

    FileTypeIcon {
        anchors.fill: parent
        visible: !root.hasThumb || !picture.hasImage
        assetName: root.thumb.assetName
        size: root.size
    }
    CachedThumbImage {
        id: picture
        objectName: "shareThumbPicture"
        anchors.fill: parent
        visible: root.hasThumb
        url: root.hasThumb ? root.thumb.thumbUrl : ""
        cornerRadius: root.thumb.radius
    }
    Rectangle {
        objectName: "shareThumbDuration"
        visible: root.thumb.durationText.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: durationText.implicitHeight + 2 * root.thumb.durationPadding
        // Within the picture's rounding.
        radius: root.hasThumb ? Math.min(root.thumb.radius, height / 2) : 0
        color: Qt.rgba(0, 0, 0, 0.6)
        Text {
            id: durationText
            objectName: "shareThumbDurationText"
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.thumb.durationText
            color: Colors.white
            font.weight: Font.Medium
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 3
            elide: Text.ElideRight
            FontScaled.scaled: false
            FontScaled.size: root.thumb.durationFontSize
        }
    }
}
