import QtQuick

// The cursor over the content of a scrolling list: placed behind the list's rows and filling
// the list. A text view in the list keeps its own cursor.
Item {
    id: root

    property int cursor: Qt.ArrowCursor

    HoverHandler {
        cursorShape: root.cursor
    }
}
