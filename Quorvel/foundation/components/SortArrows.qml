import QtQuick
import Quorvel

// `SortArrows`: the sort-direction indicator beside a column title. `ascending` true: the
// upper triangle in the accent colour; false: the lower one; unset (undefined or null): this
// column is not the sort key and both are grey.
Column {
    id: root

    property var ascending: undefined

    spacing: 3

    SortTriangle {
        objectName: "sortArrowUp"
        pointingUp: true
        color: root.ascending === true ? Colors.accent : Colors.iconTertiary
    }
    SortTriangle {
        objectName: "sortArrowDown"
        pointingUp: false
        color: root.ascending === false ? Colors.accent : Colors.iconTertiary
    }
}
