import QtQuick

// `MenuColumn`: the column of a menu's rows (its default children), as wide as the widest shown
// row would be on its own (its implicit width), for the menu to widen to where a larger text
// size or a longer language does not fit the menu's usual width. The rows take its width.
Item {
    default property alias rows: column.data
    property alias spacing: column.spacing

    implicitWidth: {
        let widest = 0;
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].visible)
                widest = Math.max(widest, column.children[i].implicitWidth);
        }
        return widest;
    }
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
    }
}
