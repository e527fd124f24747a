import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A title of the application's menu bar, highlighted while its menu is open. The bar opens and
// closes the menu when the title is clicked.
AbstractButton {
    id: root

    required property AppMenu menu
    readonly property bool open: root.menu.visible

    objectName: "menuTitle-" + root.menu.objectName
    text: root.menu.title
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text

    contentItem: Text {
        text: root.text
        color: root.open ? Colors.white : Colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: 13
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 4
        color: root.open ? Colors.accent : (root.hovered ? Colors.hoverFill : "transparent")
    }
}
