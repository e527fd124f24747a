import QtQuick
import Quorvel

// The small "原" / "新" tag in front of a name: `label` (a string-table key) in `textColor` on
// `fill`.
Rectangle {
    id: root

    required property string label
    property color textColor: Colors.textSecondary
    property color fill: Qt.rgba(Colors.textSecondary.r, Colors.textSecondary.g, Colors.textSecondary.b, 0.12)

    implicitWidth: tagText.implicitWidth + 2 * 7
    implicitHeight: tagText.implicitHeight + 2 * 3
    radius: 5
    color: root.fill
    Accessible.ignored: true

    Text {
        id: tagText
        anchors.centerIn: parent
        text: qsTr(root.label)
        color: Colors.readableText(root.textColor, Colors.scheme)
        FontScaled.size: 10
    }
}
