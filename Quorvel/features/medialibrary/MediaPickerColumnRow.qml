import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One row of a picker's left column (a role, a type): its name across the column's width,
// semibold in the accent colour on the active fill while active. `menuEntries` ({title,
// destructive}) make its context menu, opened by a secondary click or the menu key.
PlainRadioRow {
    id: root

    required property string title
    required property bool active
    property var menuEntries: []

    signal menuTriggered(int index)

    width: parent ? parent.width : 200
    leftPadding: 16
    rightPadding: 16
    topPadding: 11
    bottomPadding: 11
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    checked: root.active
    Accessible.checked: root.active
    Accessible.name: root.title
    background: Rectangle {
        color: root.active ? Colors.accentTint : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: root.title
        elide: Text.ElideRight
        color: root.active ? Colors.accentText : Colors.textPrimary
        font.weight: root.active ? Font.DemiBold : Font.Normal
        FontScaled.size: 14
    }
    Keys.onMenuPressed: if (root.menuEntries.length > 0) menu.openAt(root.width / 2, root.height)
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => { if (root.menuEntries.length > 0) menu.openAt(point.position.x, point.position.y) }
    }
    MediaPickerMenu {
        id: menu
        entries: root.menuEntries
        onTriggered: (index) => root.menuTriggered(index)
    }
}
