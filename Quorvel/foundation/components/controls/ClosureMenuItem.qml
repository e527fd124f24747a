import QtQuick
import QtQuick.Controls.Basic

// `ClosureMenuItem`: a menu entry that carries its own action: choosing it runs `handler`
// (every choice, each time). It has no keyboard shortcut. `text` is the (already looked up)
// title.
MenuItem {
    id: root

    property var handler: null

    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text
    // qmllint disable
    onTriggered: if (root.handler) root.handler()
    // qmllint enable
}
