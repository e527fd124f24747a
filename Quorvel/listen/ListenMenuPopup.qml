import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id

// A popover of the Listen home below its button, open while `shown`; a press outside or Esc asks
// its owner to close it (`dismissed`). Its rows stand in a column, 6 points inside top and bottom.
Popup {
    id: root

    property bool shown: false
    default property alias rows: column.data

    signal dismissed()

    padding: 0
    topPadding: 6
    bottomPadding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onShownChanged: root.shown ? root.open() : root.close()
    onClosed: if (root.shown) root.dismissed()
    background: Rectangle { radius: 10; color: Colors.surface; border.width: 1; border.color: Colors.border }
    contentItem: Column { id: column }
}
