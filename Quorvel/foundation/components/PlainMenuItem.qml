import QtQuick
import QtQuick.Templates as T

// `PlainMenuItem`: a button drawn by its view (background and content), a row of a menu the view
// draws itself; a menu item to screen readers (Qt 6.4 tells an AbstractButton as a push button
// whatever its declared role).
// Sized from its content and padding, focused by click and Tab, as AbstractButton is.
// A popover takes the keys when it opens, as a desktop menu does, however it was opened: its
// current row (`currentChoice`, the choice it shows as made), else its first, takes the focus with
// its mark. Up and Down move the focus between the rows (in a grid of rows, to the row above or
// below), Left and Right along them in a grid (Tab walks every control of the popover, as Qt
// Quick keeps it inside a popup); Return and Space press the row, Esc closes the popover, and what
// had the focus before
// has it back when the popover closes (with its mark where the keyboard had brought it there). A
// field that opens a list of suggestions keeps its focus.
T.MenuItem {
    id: row

    readonly property bool plainMenuRow: true
    // The choice the popover shows as made (the layout in use, say): the focus goes to it as the
    // popover opens.
    property bool currentChoice: false
    // What had the focus when the popover opened, and whether the keyboard had brought it there
    // (the first row keeps them).
    property Item opener: null
    property bool openerMarked: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus

    // The shown, enabled rows beside this one, in reading order.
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
        order.sort((a, b) => (a.item.y - b.item.y) || (a.item.x - b.item.x) || (a.index - b.index));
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
    function focusRow(next) {
        next.forceActiveFocus(Qt.TabFocusReason);
        // A row that had the focus already keeps the reason it got it by: its mark shows now.
        next.focusReason = Qt.TabFocusReason;
        return true;
    }
    // Along the rows in reading order, round from the last to the first.
    function stepFocus(by) {
        const rows = row.menuRows();
        if (rows.length === 0)
            return false;
        const at = rows.indexOf(row);
        return row.focusRow(rows[at < 0 ? 0 : (at + by + rows.length) % rows.length]);
    }
    // To the line of rows above or below (round at the ends), to its row nearest in x: in a column
    // of rows the next one.
    function stepLine(by) {
        const rows = row.menuRows();
        const lines = [];
        for (const item of rows) {
            if (lines.length === 0 || item.y !== lines[lines.length - 1][0].y)
                lines.push([item]);
            else
                lines[lines.length - 1].push(item);
        }
        if (lines.length === 0)
            return false;
        const at = lines.findIndex((line) => line.indexOf(row) >= 0);
        const target = lines[at < 0 ? 0 : (at + by + lines.length) % lines.length];
        let nearest = target[0];
        for (const item of target) {
            if (Math.abs(item.x - row.x) < Math.abs(nearest.x - row.x))
                nearest = item;
        }
        return row.focusRow(nearest);
    }
    // Whether the rows stand side by side somewhere (a grid), so that Left and Right move.
    function inGrid() {
        const rows = row.menuRows();
        for (let i = 1; i < rows.length; ++i) {
            if (rows[i].y === rows[i - 1].y)
                return true;
        }
        return false;
    }

    Keys.onUpPressed: (event) => { event.accepted = row.stepLine(-1); }
    Keys.onDownPressed: (event) => { event.accepted = row.stepLine(1); }
    Keys.onLeftPressed: (event) => { event.accepted = row.inGrid() && row.stepFocus(-1); }
    Keys.onRightPressed: (event) => { event.accepted = row.inGrid() && row.stepFocus(1); }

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
                    if (!row || !row.popover || !row.popover.visible || !row.visible)
                        return;
                    const rows = row.menuRows();
                    row.focusRow(rows.find((item) => item.currentChoice) || row);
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
