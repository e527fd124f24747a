import QtQuick
import Quorvel

// `VipBadge`: the membership level beside an account's name. No label: the grey "普通用户"; a
// label naming a known level: its picture at `height`; any other label: itself in a pale yellow
// capsule. A level whose picture is missing keeps a clear gap three heights wide.
Item {
    id: root

    property string vipName: ""
    property real badgeHeight: 14
    readonly property string imageName: root.vipName.length > 0 ? VipBadgeImages.imageNameFor(root.vipName) : ""
    readonly property real imageWidth: root.imageName.length > 0 ? VipBadgeImages.imageWidth(root.imageName, root.badgeHeight) : 0

    implicitWidth: root.vipName.length === 0 ? plain.implicitWidth
                 : root.imageName.length > 0 ? (root.imageWidth > 0 ? root.imageWidth : root.badgeHeight * 3)
                 : capsule.width
    implicitHeight: root.vipName.length === 0 ? plain.implicitHeight
                  : root.imageName.length > 0 ? root.badgeHeight : capsule.height
    Accessible.role: Accessible.StaticText
    Accessible.name: root.vipName.length === 0 ? qsTr("普通用户") : root.vipName

    Text {
        id: plain
        objectName: "vipBadgePlain"
        visible: root.vipName.length === 0
        text: qsTr("普通用户")
        color: Colors.textSecondaryReadable
        FontScaled.size: 11
    }
    Image {
        objectName: "vipBadgeImage"
        visible: root.imageName.length > 0 && root.imageWidth > 0
        width: root.imageWidth
        height: root.badgeHeight
        source: visible ? VipBadgeImages.imageURL(root.imageName) : ""
        sourceSize.width: Math.ceil(root.imageWidth * 2)
        sourceSize.height: Math.ceil(root.badgeHeight * 2)
        smooth: true
        mipmap: true
    }
    Rectangle {
        id: capsule
        objectName: "vipBadgeCapsule"
        visible: root.vipName.length > 0 && root.imageName.length === 0
        width: label.implicitWidth + 12
        height: label.implicitHeight + 2
        radius: height / 2
        color: Qt.rgba(Colors.yellow.r, Colors.yellow.g, Colors.yellow.b, 0.2)

        Text {
            id: label
            anchors.centerIn: parent
            text: root.vipName
            color: Colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 11
        }
    }
}
