import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One tab of an audio entry's page: "title count", semibold in the accent's text shade with an
// accent bar under it while selected.
PlainTabButton {
    id: tab

    property string title: ""
    property int count: 0
    property bool selected: false

    readonly property string label: tab.title + " " + tab.count

    Accessible.role: Accessible.PageTab
    Accessible.name: tab.label
    Accessible.checked: tab.selected
    contentItem: Text {
        text: tab.label
        color: tab.selected ? Colors.accentText : Colors.textSecondaryReadable
        font.weight: tab.selected ? Font.DemiBold : Font.Normal
        FontScaled.size: 14
    }
    background: Rectangle {
        color: "transparent"
        border.width: tab.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
        Rectangle { visible: tab.selected; anchors.bottom: parent.bottom; width: parent.width; height: 2; color: Colors.accent }
    }
}
