import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A chip of a browse page's filter bar: its title (a key of the string tables) and, for a
// person, the roles after it; filled in the accent colour while selected.
AbstractButton {
    id: root

    required property string title
    property string detail: ""
    property bool selected: false
    // Person names are shown as they are.
    property bool translates: true

    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    Accessible.role: Accessible.Button
    Accessible.name: (root.translates ? qsTr(root.title) : root.title) + root.detail
    Accessible.checkable: true
    Accessible.checked: root.selected
    background: Rectangle {
        radius: 8
        color: root.selected ? Colors.accentFill : Colors.cardBackground
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.translates ? qsTr(root.title) : root.title
            textFormat: Text.PlainText
            color: root.selected ? Colors.white : Colors.textPrimary
            font.weight: root.selected ? Font.Medium : Font.Normal
            FontScaled.size: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.detail.length > 0
            text: root.detail
            textFormat: Text.PlainText
            color: root.selected ? Qt.rgba(1, 1, 1, 0.85) : Colors.textSecondaryReadable
            FontScaled.size: 12
        }
    }
}
