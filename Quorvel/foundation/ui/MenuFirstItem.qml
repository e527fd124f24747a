import QtQml
import QtQuick.Templates as T

// Which item of a menu DialogNames moves the keys to as it opens (Qt Quick's menu has no public
// C++ header): the first shown menu item that can be chosen, else the first shown one (a screen
// reader still reads it, and why it is off); -1 when the menu shows none.
QtObject {
    required property T.Menu menu

    readonly property int firstIndex: {
        let first = -1
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i) as T.MenuItem
            if (!item || !item.visible)
                continue
            if (first < 0)
                first = i
            if (item.enabled)
                return i
        }
        return first
    }
}
