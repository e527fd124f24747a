import QtQuick
import QtQuick.Window
import Quorvel

// `SheetPageArea`: the place a sheet leaves for a web page below a heading of its own, and the
// page's window over it. What is declared inside it (the web view) fills that window.
//
// Qt WebEngine 6.4 counts the places a page reports on the accessibility bus (and where its own
// pop-ups open) from its window's top-left corner, wherever its view lies in the window: a page
// under our heading reported its controls that far above where it drew them. So the page lies in
// a frameless window of its own that it fills: transient to the window that shows the sheet,
// kept over this area as that window, the sheet or the area moves or is resized, shown while the
// area shows in a shown window, and kept on top over a window kept on top. The window declares
// `partOfTransientParent`: the lock keeps it where it keeps the window below.
//
// Esc in the page, and the window manager's close of its window, tell `dismissed`: the sheet does
// what its close button does.
Item {
    id: root

    // The page's name on the accessibility bus (the sheet's heading), its window's and its dialog's.
    property string dialogName: ""
    // The page's window's object name (tests find it by it).
    property alias windowName: pageWindow.objectName
    default property alias content: body.data

    signal dismissed()

    Window {
        id: pageWindow

        // The window that shows the sheet, which the page's window stays over and moves with.
        readonly property var host: root.Window.window
        // The area's place on the screen: the host window's place and the area's in it. Read
        // again when the host window is resized (a sheet centred in it moves), or the area or
        // any item that holds it moves.
        readonly property point place: {
            const below = pageWindow.host
            if (below === null)
                return Qt.point(0, 0)
            void [below.width, below.height, root.width, root.height]
            for (let item = root; item !== null; item = item.parent)
                void [item.x, item.y]
            const inWindow = root.mapToItem(null, 0, 0)
            return Qt.point(below.x + inWindow.x, below.y + inWindow.y)
        }

        // It shows only as a part of its host: the lock keeps it where it keeps its host.
        readonly property bool partOfTransientParent: true

        transientParent: pageWindow.host
        // Named on the bus as the sheet it is part of (no title bar shows it).
        title: root.dialogName
        flags: Qt.Tool | Qt.FramelessWindowHint
        // Over a window kept on top (the account-risk check's panel) the page's window is too
        // (a window's flags tell no change: read when the host comes).
        onHostChanged: {
            const onTop = pageWindow.host !== null && (pageWindow.host.flags & Qt.WindowStaysOnTopHint)
            pageWindow.flags = Qt.Tool | Qt.FramelessWindowHint | (onTop ? Qt.WindowStaysOnTopHint : 0)
        }
        x: Math.round(pageWindow.place.x)
        y: Math.round(pageWindow.place.y)
        width: Math.round(root.width)
        height: Math.round(root.height)
        color: Colors.white
        visible: root.visible && pageWindow.width > 0 && pageWindow.height > 0 && pageWindow.host !== null
                 && pageWindow.host.visible
        onClosing: close => {
            close.accepted = false
            root.dismissed()
        }

        Shortcut {
            sequence: "Esc"
            onActivated: root.dismissed()
        }
        FocusScope {
            id: body

            anchors.fill: parent
            focus: true
            Accessible.role: Accessible.Dialog
            Accessible.name: root.dialogName
        }
    }
}
