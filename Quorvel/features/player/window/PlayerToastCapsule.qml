import QtQuick
import Quorvel

// `PlayerToastCapsule`: a notice of the player in a dark capsule; absent while its text is empty.
Rectangle {
    id: root

    property string text: ""

    visible: opacity > 0
    opacity: root.text.length > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 18
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.7)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    // Off the bus while it is not shown (the mini player shows no notice): a hidden item stays
    // on the accessibility tree with its name.
    Accessible.ignored: !root.visible

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr(root.text)
        color: Colors.white
        FontScaled.size: 13
    }
}
