import QtQuick
import Quorvel

// `ShareToast`: a model's toast as a capsule above the bottom of the area it lies on, red for
// an error, translucent black otherwise. Without a toast it draws nothing and takes no room.
// It slides in from the bottom edge and fades; changes animate in 0.2 s.
Item {
    id: root

    property string text: ""
    property bool isError: false

    // The text shown while the capsule leaves.
    property string shownText: ""
    onTextChanged: if (root.text.length > 0) root.shownText = root.text

    implicitWidth: root.text.length > 0 ? capsule.width : 0
    implicitHeight: root.text.length > 0 ? capsule.height + 24 : 0
    Accessible.ignored: root.text.length === 0

    Rectangle {
        id: capsule
        objectName: "shareToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.text.length > 0 ? root.height - 24 - height : root.height
        width: label.implicitWidth + 2 * 14
        height: label.implicitHeight + 2 * 9
        radius: height / 2
        color: root.isError ? Colors.dangerFill : Qt.rgba(0, 0, 0, 0.78)
        opacity: root.text.length > 0 ? 1 : 0
        visible: opacity > 0
        Accessible.role: Accessible.StaticText
        // The name goes empty as the toast leaves (the drawn text stays for the fade), so that the
        // same text shown again is a new name that a screen reader announces.
        Accessible.name: root.text

        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Text {
            id: label
            anchors.centerIn: parent
            text: root.shownText
            color: Colors.white
            FontScaled.size: 12
        }
    }
}
