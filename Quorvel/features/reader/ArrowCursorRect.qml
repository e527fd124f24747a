import QtQuick

// The arrow cursor over an overlay area of the reader, whatever lies under it (the pages show
// the text cursor). Placed first in the area and filling it; controls above it that show a
// cursor of their own (a text field) keep theirs.
Item {
    HoverHandler {
        cursorShape: Qt.ArrowCursor
    }
}
