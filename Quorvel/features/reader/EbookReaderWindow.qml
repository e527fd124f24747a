import QtQuick
import Quorvel

// The ebook reader window (EbookReaderWindowController): the toolbar over the reader view. The
// controller hears the window's keys and wheel before its items.
Window {
    id: root

    required property EbookReaderWindowController controller

    width: 1100
    height: 760
    minimumWidth: 760
    minimumHeight: 520
    title: root.controller.bookTitle
    color: Colors.windowBackground
    onClosing: root.controller.windowWillClose()

    AppearancePinnedWindowRoot {
        anchors.fill: parent

        EbookReaderToolbar {
            id: toolbar

            objectName: "readerToolbar"
            anchors.left: parent.left
            anchors.right: parent.right
            controller: root.controller
        }
        EbookReaderView {
            objectName: "readerView"
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            view: root.controller.view
            onCloseRequested: root.controller.closeAction()
        }
        // Over everything of the window, in its content's coordinates as the selections are.
        EbookSelectionPopup {
            anchors.fill: parent
            popup: root.controller.view.selectionPopup
        }
    }
}
