import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One action of the selection pop-up: its icon (tinted, else white) above its title.
AbstractButton {
    id: root

    // A key of the string tables.
    required property string title
    required property string asset
    property color tint: Qt.rgba(1, 1, 1, 0.93)

    height: 54
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 8
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: Colors.white
    }
    contentItem: Item { // qmllint disable deferred-property-id
        FontMetrics {
            id: labelMetrics

            font: label.font
        }
        Column {
            anchors.centerIn: parent
            spacing: 4

            ClientIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                asset: root.asset
                size: 17
                color: root.tint
            }
            // A title longer than the button (English, a larger text size) wraps between its
            // words onto the lines the button has below its icon and ends in an ellipsis past
            // them, or where one word is wider than the button; the tooltip holds it whole.
            Text {
                id: label

                readonly property bool wordsFit: text.split(" ").every(word => labelMetrics.advanceWidth(word) <= width)

                anchors.horizontalCenter: parent.horizontalCenter
                width: root.width - 4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: wordsFit ? Text.WordWrap : Text.NoWrap
                maximumLineCount: Math.max(1, Math.floor((root.height - 21) / labelMetrics.height))
                elide: Text.ElideRight
                text: qsTr(root.title)
                color: Qt.rgba(1, 1, 1, 0.93)
                FontScaled.size: 10.5
            }
        }
    }
    AppHelp {
        text: qsTr(root.title)
    }
}
