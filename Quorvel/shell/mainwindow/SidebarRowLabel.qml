import QtQuick
import Quorvel

// The label of a sidebar row: the route's icon and title, and a red count badge when `badge`
// is at least 1.
Item {
    id: root

    required property string title
    required property string icon
    property int badge: 0
    // Each increase makes the icon bounce once (a flight landed on the transfers entry).
    property int bounces: 0

    implicitHeight: Math.max(label.implicitHeight, 16) + 12
    implicitWidth: 180

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        spacing: 8

        SidebarIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            asset: root.icon
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.ignored: true
        }
    }
    Rectangle {
        objectName: "sidebarBadge"
        visible: root.badge >= 1
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(height, count.implicitWidth + 10)
        height: count.implicitHeight + 2
        radius: height / 2
        color: Colors.badgeFill

        Text {
            id: count
            anchors.centerIn: parent
            text: root.badge
            color: Colors.white
            font.weight: Font.Medium
            FontScaled.size: 10
            Accessible.ignored: true
        }
    }

    onBouncesChanged: if (root.bounces > 0) bounce.restart()
    SequentialAnimation {
        id: bounce
        NumberAnimation { target: icon; property: "scale"; to: 1.3; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { target: icon; property: "scale"; to: 1.0; duration: 180; easing.type: Easing.OutBack }
    }
}
