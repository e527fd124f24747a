import QtQuick
import QtQuick.Templates as T

// `PlainMenuItem`: a button drawn by its view (background and content), a row of a menu the view
// draws itself; a menu item to screen readers (Qt 6.4 tells an AbstractButton as a push button
// whatever its declared role).
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
// In a popover opened from the keyboard (its opener showed the focus mark), the first row takes
// the focus, Up and Down move it between the rows, and the opener has it back when the popover
// closes; a popover opened by the pointer leaves the focus where it was.
T.MenuItem {
    id: row

    readonly property bool plainMenuRow: true
    // The control the keyboard had reached when the popover opened (the first row keeps it).
    property Item opener: null

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus

    // The shown, enabled rows beside this one, top to bottom.
    function menuRows() {
        const rows = [];
        const all = row.parent ? row.parent.children : [];
        for (let i = 0; i < all.length; ++i) {
            if (all[i].plainMenuRow === true && all[i].visible && all[i].enabled)
                rows.push(all[i]);
        }
        // By place, and in their order among the children where the places are not laid out
        // yet (a popover's first opening); the engine's sort need not keep equal ones in order.
        const order = rows.map((item, index) => ({ item: item, index: index }));
        order.sort((a, b) => (a.item.y - b.item.y) || (a.index - b.index));
        return order.map((entry) => entry.item);
    }
    // The popover's own item, when the row stands in one.
    function findPopover() {
        for (let item = row.parent; item; item = item.parent) {
            if (String(item).startsWith("QQuickPopupItem"))
                return item;
        }
        return null;
    }
    function stepFocus(by) {
        const rows = row.menuRows();
        if (rows.length === 0)
            return false;
        const at = rows.indexOf(row);
        // The first key on a row that holds the focus without its mark shows the mark there.
        const next = at < 0 ? 0 : (row.visualFocus ? (at + by + rows.length) % rows.length : at);
        rows[next].forceActiveFocus(Qt.TabFocusReason);
        return true;
    }

    Keys.onUpPressed: (event) => { event.accepted = row.stepFocus(-1); }
    Keys.onDownPressed: (event) => { event.accepted = row.stepFocus(1); }

    // The popover's item: its visibility is the popover's being open (the rows' own does not
    // change with it).
    property Item popover: row.findPopover()

    Connections {
        target: row.popover
        function onVisibleChanged() {
            if (row.popover.visible) {
                const focused = row.Window.activeFocusItem;
                // Opened from a button the keyboard reached (a field that opens a list of
                // suggestions keeps its focus).
                if (!focused || focused.visualFocus !== true || focused.checkable === undefined
                    || row.menuRows()[0] !== row)
                    return;
                row.opener = focused;
                Qt.callLater(() => {
                    if (row && row.popover && row.popover.visible && row.visible)
                        row.forceActiveFocus(Qt.TabFocusReason);
                });
            } else if (row.opener) {
                const back = row.opener;
                row.opener = null;
                // Unless what the row did took the focus elsewhere (a sheet it opened, say).
                Qt.callLater(() => {
                    if (!back)
                        return;
                    const now = back.Window.activeFocusItem;
                    if (back.visible && back.enabled && (!now || now === back.Window.contentItem || now.visible === false
                                                         || String(now).startsWith("QQuickPopupItem")))
                        back.forceActiveFocus(Qt.TabFocusReason);
                });
            }
        }
    }
}
