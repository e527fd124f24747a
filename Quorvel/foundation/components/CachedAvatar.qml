import QtQuick
import Quorvel

// `CachedAvatar`: a user's round picture at `size`, loaded once per run; the placeholder symbol
// in the tertiary colour until it is there (or when there is no address).
Item {
    id: root

    property url url
    property real size: 22

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    SystemSymbol {
        objectName: "avatarPlaceholder"
        anchors.fill: parent
        visible: !picture.hasImage
        name: "person.crop.circle.fill"
        size: root.size
        color: Colors.textTertiary
    }
    CachedAvatarImage {
        id: picture
        objectName: "avatarImage"
        anchors.fill: parent
        url: root.url
    }
}
