import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A title of the application's menu bar, highlighted while its menu is open. The bar opens and
// closes the menu when the title is clicked. A menu item to screen readers, as a desktop's menu
// bar tells its titles (a plain button would read as a push button).
PlainMenuItem {
    id: root

    // The menu the title opens (a menu item's own `menu` is the menu it lies in).
    required property AppMenu titleMenu
    readonly property bool open: root.titleMenu.visible

    objectName: "menuTitle-" + root.titleMenu.objectName
    text: root.titleMenu.title
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text
    // Qt 6.4 offers a menu item's press to screen readers but does not click it.
    Accessible.onPressAction: root.clicked()

    contentItem: Text {
        text: root.text
        color: root.open ? Colors.white : Colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: 13
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 4
        color: root.open ? Colors.accentFill : (root.hovered ? Colors.hoverFill : "transparent")
    }
}
