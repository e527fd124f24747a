import QtQuick

// `MenuColumn`: the column of a toolbar menu's rows. It publishes the widest shown row's own
// width (`widestRow`), for the menu to widen to where a larger text size or a longer language
// does not fit the menu's usual width.
Column {
    readonly property real widestRow: {
        let widest = 0;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible)
                widest = Math.max(widest, children[i].implicitWidth);
        }
        return widest;
    }
}
