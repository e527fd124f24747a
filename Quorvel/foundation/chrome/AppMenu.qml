import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One menu of the application's menu bar, opened under its title. A press on its own title is
// left to the title (which closes it); Esc or a press anywhere else closes it. Left and Right
// ask the bar for the neighbouring menu (`neighbourRequested`, -1 or +1).
Menu {
    id: root

    signal neighbourRequested(int step)

    // Whether it opens with the keys on its first item (ui/DialogNames), as a context menu does. A
    // menu of the bar opened by the pointer leaves them on its title, as a desktop's menu bar does;
    // the bar puts them on the first item when the keyboard opens it.
    property bool opensAtFirstItem: true
    // The item the keys go to when the keyboard opens the menu: the first that can act (a
    // command that cannot act now is passed over, as the arrows pass over it).
    readonly property int firstItemIndex: firstItem.firstIndex
    readonly property MenuFirstItem firstItem: MenuFirstItem {
        menu: root
    }

    // As wide as its widest item, so that texts and shortcut keys show whole at every text size.
    readonly property real widestItem: {
        let widest = 240
        for (let i = 0; i < root.count; ++i) {
            const item = root.itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    topPadding: 4
    bottomPadding: 4
    delegate: AppMenuItem {}

    // The keys reach the open menu: a shortcut of the bar itself is blocked while a menu that
    // closes on Esc is up, so the menu's own shortcuts hand the step to the bar.
    Shortcut {
        sequence: "Left"
        enabled: root.opened
        onActivated: root.neighbourRequested(root.mirrored ? 1 : -1)
    }
    Shortcut {
        sequence: "Right"
        enabled: root.opened
        onActivated: root.neighbourRequested(root.mirrored ? -1 : 1)
    }

    background: Rectangle {
        implicitWidth: root.widestItem
        radius: 6
        color: Colors.surface
        border.width: 1
        border.color: Colors.border
    }
}
