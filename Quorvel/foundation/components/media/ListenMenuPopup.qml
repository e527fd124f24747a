import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A popover of the Listen home below its button, open while `shown`; a press outside, Esc or the
// keyboard's focus going on past it and its button (Tab to a control it would cover) asks its
// owner to close it (`dismissed`). Its rows stand in a column, 6 points inside top and bottom.
Popup {
    id: root

    property bool shown: false
    default property alias rows: column.data

    signal dismissed()

    padding: 0
    topPadding: 6
    bottomPadding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    // Open, it holds the keys: Tab goes through its rows, Esc closes it.
    focus: true
    onShownChanged: root.shown ? root.open() : root.close()
    onClosed: if (root.shown) root.dismissed()

    // The keyboard's focus moving, while open, to an item outside the popover and its button
    // (the popover's own item holds it while open).
    readonly property Connections focusWatch: Connections {
        target: root.opened && root.parent ? root.parent.Window : null
        function onActiveFocusItemChanged() {
            const focused = root.parent ? root.parent.Window.activeFocusItem : null
            for (let item = focused; item; item = item.parent) {
                if (item === root.contentItem || item === root.contentItem.parent || item === root.parent)
                    return
            }
            if (focused)
                root.close()
        }
    }
    background: Rectangle { radius: 10; color: Colors.surface; border.width: 1; border.color: Colors.border }
    contentItem: Column { id: column } // qmllint disable deferred-property-id
}
