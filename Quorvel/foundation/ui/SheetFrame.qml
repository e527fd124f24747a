import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The frame SheetHost shows a sheet in: centred over the dimmed window, modal, closed by Esc
// while no other sheet covers it.
// The sheet's view is its content item; the frame draws the surface, the corners and a shadow
// made of plain rectangles (the software renderer draws no shader effects).
Popup {
    id: root

    // SheetHost makes the frame with the window's content item as its parent and asks it to open
    // and to close, and says whether a sheet stands over this one.
    required property PopupRequests requests
    property bool covered: false
    property Connections requestsLink: Connections {
        target: root.requests

        function onOpenRequested() { root.open() }
        function onCloseRequested() { root.close() }
    }

    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: root.covered ? Popup.NoAutoClose : Popup.CloseOnEscape

    background: Item {
        Repeater {
            model: 4

            Rectangle {
                required property int index

                anchors.fill: parent
                anchors.margins: -(index + 1)
                anchors.topMargin: -index
                anchors.bottomMargin: -(index + 2)
                radius: 10 + index + 1
                color: "transparent"
                border.width: 1
                border.color: Colors.black
                opacity: 0.06 - index * 0.012
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.border
        }
    }
}
