import QtQuick
import Quorvel

// `ShareTypeTag`: "我共享的" on the accent's fill for the user's own share, "他人共享" in green
// for one the user joined.
Rectangle {
    id: root

    property bool isCreator: false

    implicitWidth: label.implicitWidth + 2 * 8
    implicitHeight: label.implicitHeight + 2 * 2
    radius: height / 2
    color: root.isCreator ? Colors.shareMineTagFill : Colors.shareJoinedTagFill
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        objectName: "shareTypeTagText"
        anchors.centerIn: parent
        text: root.isCreator ? qsTr("我共享的") : qsTr("他人共享")
        color: root.isCreator ? Colors.accentText : Colors.readableText(Colors.shareJoinedTagText, Colors.scheme)
        FontScaled.size: 11
    }
}
