import QtQuick
import Quorvel

// The small "原" / "新" tag in front of a name: `label` (a string-table key) in `textColor` on
// `fill`; a `dimmed` tag (a row left out of the rename) in the lighter reading grey on half its
// fill, which still reads at 4.5 : 1.
Rectangle {
    id: root

    required property string label
    property color textColor: Colors.textSecondary
    property color fill: Qt.rgba(Colors.textSecondary.r, Colors.textSecondary.g, Colors.textSecondary.b, 0.12)
    property bool dimmed: false

    implicitWidth: tagText.implicitWidth + 2 * 7
    implicitHeight: tagText.implicitHeight + 2 * 3
    radius: 5
    color: root.dimmed ? Qt.rgba(root.fill.r, root.fill.g, root.fill.b, root.fill.a / 2) : root.fill
    Accessible.ignored: true

    Text {
        id: tagText
        anchors.centerIn: parent
        text: qsTr(root.label)
        color: root.dimmed ? Colors.textTertiaryReadable : Colors.readableText(root.textColor, Colors.scheme)
        FontScaled.size: 10
    }
}
