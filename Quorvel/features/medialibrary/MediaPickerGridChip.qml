import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A chip of a picker's grid (a person, a category): its caption on one line across the cell,
// white and semibold on the accent colour while chosen. `menuEntries` ({title, destructive}) make
// its context menu, opened by a secondary click or the menu key.
PlainCheckRow {
    id: root

    required property string caption
    required property bool chosen
    property var menuEntries: []

    signal menuTriggered(int index)

    topPadding: 8
    bottomPadding: 8
    leftPadding: 6
    rightPadding: 6
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    checked: root.chosen
    Accessible.checked: root.chosen
    Accessible.name: root.caption
    background: Rectangle {
        radius: 6
        color: root.chosen ? Colors.accentFill : Colors.hoverFill
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: root.caption
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.chosen ? Colors.white : Colors.textPrimary
        font.weight: root.chosen ? Font.DemiBold : Font.Normal
        FontScaled.size: 13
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
