import QtQuick
import Quorvel

// A 360-point drawer that slides in from the right over a dimmed backdrop; a click on the
// backdrop closes it.
Item {
    id: root

    property bool open: false
    property string title
    default property alias content: body.data
    property alias headerExtra: extra.data
    signal closeRequested()

    // 0 closed, 1 open; the slide animates this, so a change of width moves nothing.
    property real shown: root.open ? 1 : 0
    Behavior on shown { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }

    visible: root.shown > 0

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5 * root.shown
        MouseArea { anchors.fill: parent; onClicked: root.closeRequested() }
    }
    Rectangle {
        id: drawer

        width: 360
        height: parent.height
        x: root.width - width * root.shown
        color: Qt.rgba(26 / 255, 26 / 255, 46 / 255, 1)
        MouseArea { anchors.fill: parent }

        Item {
            id: header

            x: 20; y: 20
            width: parent.width - 40
            height: 40

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text { text: root.title; color: "white"; font.weight: Font.DemiBold; FontScaled.size: 17; Accessible.name: text }
                Item { id: extra; width: childrenRect.width; height: childrenRect.height; anchors.verticalCenter: parent.verticalCenter }
            }
            AudioRoundCloseButton {
                objectName: root.objectName + "Close"
                anchors.right: parent.right
                onClicked: root.closeRequested()
            }
        }
        Item {
            id: body

            anchors { top: header.bottom; topMargin: 20; left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }
}
