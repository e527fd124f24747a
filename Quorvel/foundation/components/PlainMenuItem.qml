import QtQuick
import QtQuick.Templates as T

// `PlainMenuItem`: a button drawn by its view (background and content), a row of a menu the view
// draws itself; a menu item to screen readers (Qt 6.4 tells an AbstractButton as a push button
// whatever its declared role).
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
// A popover takes the keys when it opens, as a desktop menu does: its first row takes the focus,
// with its mark when the keyboard opened it (its opener showed the mark), without one when the
// pointer did. Up and Down move the focus between the rows (from a row without the mark, Down goes
// to the first and Up to the last), Return and Space press only a row that shows the mark, Esc
// closes the popover, and what had the focus before has it back when the popover closes. A field
// that opens a list of suggestions keeps its focus.
T.MenuItem {
    id: row

    readonly property bool plainMenuRow: true
    // What had the focus when the popover opened, and whether the keyboard had brought it there
    // (the first row keeps them).
    property Item opener: null
    property bool openerMarked: false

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
        // From a row that holds the focus without its mark (the pointer opened the popover), Down
        // goes to the first row and Up to the last.
        const next = at >= 0 && row.visualFocus ? (at + by + rows.length) % rows.length
                                                : (by > 0 ? 0 : rows.length - 1);
        rows[next].forceActiveFocus(Qt.TabFocusReason);
        // A row that had the focus already keeps the reason it got it by: its mark shows now.
        rows[next].focusReason = Qt.TabFocusReason;
        return true;
    }

    Keys.onUpPressed: (event) => { event.accepted = row.stepFocus(-1); }
    Keys.onDownPressed: (event) => { event.accepted = row.stepFocus(1); }
    // A row without the mark is not the one the user chose: the key stays in the popover.
    Keys.onReturnPressed: (event) => { event.accepted = !row.visualFocus; }
    Keys.onEnterPressed: (event) => { event.accepted = !row.visualFocus; }
    Keys.onSpacePressed: (event) => { event.accepted = !row.visualFocus; }

    // The popover's item: its visibility is the popover's being open (the rows' own does not
    // change with it).
    property Item popover: row.findPopover()

    Connections {
        target: row.popover
        function onVisibleChanged() {
            if (row.popover.visible) {
                const focused = row.Window.activeFocusItem;
                // A field that opens a list of suggestions keeps its focus.
                if (row.menuRows()[0] !== row || (focused && focused.cursorPosition !== undefined))
                    return;
                const marked = !!focused && focused.visualFocus === true && focused.checkable !== undefined;
                row.opener = focused;
                row.openerMarked = marked;
                Qt.callLater(() => {
                    if (row && row.popover && row.popover.visible && row.visible)
                        row.forceActiveFocus(marked ? Qt.TabFocusReason : Qt.PopupFocusReason);
                });
            } else if (row.opener) {
                const back = row.opener;
                const own = row.popover;
                const reason = row.openerMarked ? Qt.TabFocusReason : Qt.OtherFocusReason;
                row.opener = null;
                // Unless what the row did took the focus elsewhere (a sheet it opened, say).
                Qt.callLater(() => {
                    if (!back)
                        return;
                    const now = back.Window.activeFocusItem;
                    // A focus scope that holds the opener (Qt Quick hands the keys back through
                    // the scopes as a popup closes) has taken nothing for itself.
                    let holdsBack = false;
                    for (let p = back.parent; p && !holdsBack; p = p.parent)
                        holdsBack = p === now;
                    if (back.visible && back.enabled && (!now || now === back.Window.contentItem || now.visible === false
                                                         || now === own || holdsBack))
                        back.forceActiveFocus(reason);
                    // Qt Quick gave them back already, as a popup's (no mark): they are given
                    // again by the reason they came by, so that the mark shows again where the
                    // keyboard had brought them (and what notes the keys' moves sees it).
                    else if (now === back && back.focusReason !== reason) {
                        back.focus = false;
                        back.forceActiveFocus(reason);
                    }
                });
            }
        }
    }
}
