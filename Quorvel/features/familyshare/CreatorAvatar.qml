import QtQuick
import Quorvel

// `CreatorAvatar`: a user's round picture from `face` (one process-wide cache: an address
// loaded before shows in the first frame), else a disc whose colour follows the name with the
// name's first character in white. No address always shows the disc.
Item {
    id: root

    property string name: ""
    property url face
    property real size: 24

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    Rectangle {
        objectName: "avatarPlaceholder"
        anchors.fill: parent
        radius: width / 2
        visible: !picture.hasImage
        color: ShareAvatars.color(root.name)

        Text {
            anchors.centerIn: parent
            text: ShareAvatars.initial(root.name)
            textFormat: Text.PlainText
            color: Colors.textOn(ShareAvatars.color(root.name))
            font.weight: Font.Medium
            FontScaled.size: root.size * 0.45
        }
    }
    CachedAvatarImage {
        id: picture
        objectName: "avatarImage"
        anchors.fill: parent
        url: root.face
    }
}
