import QtQuick
import QtQuick.Window
import Quorvel

// `PageWindowArea`: the place a view leaves for a web page below a heading or a toolbar of its
// own, and the page's window over it. What is declared inside it (the web view) fills that window.
//
// Qt WebEngine 6.4 counts the places a page reports on the accessibility bus (and where its own
// pop-ups open) from its window's top-left corner, wherever its view lies in the window: a page
// under our heading reported its controls that far above where it drew them. So the page lies in
// a frameless window of its own that it fills: transient to the window that shows the area,
// kept over the area as that window or the area moves or is resized, shown while the area shows
// in a window on the screen (mapped after that window, so that the window manager stacks it over
// it) and no modal popup of that window stands over it (`PageWindowHost`), and kept on top over a
// window kept on top. The window declares `partOfTransientParent`: the lock keeps it where it
// keeps the window below.
//
// The window manager's close of the page's window, and Esc in the page where `escapeDismisses`,
// tell `dismissed`. Tab past the page's last control, or Shift+Tab before its first, gives the
// keys back to the window below (and tells `keysLeft`); `takeKeys()` hands them to the page.
// A sheet's page (`asDialog`) is a stop of the sheet's own Tab chain where the area lies: Tab onto
// it hands the keys to the page, and the keys that leave the page go on to the sheet's control
// after it (or before it), so that they can come back into the page and do not bounce into it.
Item {
    id: root

    // The page's window's name on the accessibility bus.
    property string pageName: ""
    // The page's window's object name (tests find it by it).
    property alias windowName: pageWindow.objectName
    // The page is a dialog of its own on the bus, named `pageName` (a sheet's page), or the web
    // view stands right below its window (a web window's page).
    property bool asDialog: true
    property bool escapeDismisses: true
    // The page's window, shown or not.
    readonly property alias pageWindow: pageWindow
    default property alias content: body.data

    signal dismissed()
    // The keys went past the page's last control (forward) or before its first.
    signal keysLeft(bool forward)

    // Gives the page's window the keys and the page the focus.
    function takeKeys() {
        if (!pageWindow.visible)
            return
        body.forceActiveFocus(Qt.TabFocusReason)
        pageWindow.requestActivate()
    }
    function leave(forward: bool) {
        // The next time the page's window has the keys they go to the page again.
        body.forceActiveFocus(Qt.OtherFocusReason)
        // Placed before the window below takes the keys: the stop keeping them would send them
        // straight back into the page.
        if (root.asDialog) {
            const next = pageStop.nextItemInFocusChain(forward)
            if (next !== null && next !== pageStop)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
        if (pageWindow.host !== null)
            pageWindow.host.requestActivate()
        root.keysLeft(forward)
    }

    // The page's stop in the Tab chain of the window below (a sheet's page).
    Item {
        id: pageStop

        activeFocusOnTab: root.asDialog && pageWindow.visible
        onActiveFocusChanged: {
            if (activeFocus)
                root.takeKeys()
        }
    }

    Window {
        id: pageWindow

        // The window that shows the area, which the page's window stays over and moves with.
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
        // Named on the bus (no title bar shows it).
        title: root.pageName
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
        // Shown once its host is on the screen (a window manager that takes the page's window in
        // before its host stacks it below the host: openbox, a white sheet over the page), and
        // while no modal popup of the host stands over the area.
        visible: root.visible && pageWindow.width > 0 && pageWindow.height > 0 && pageWindow.host !== null
                 && pageWindow.host.visible && hostState.showsPage
        PageWindowHost {
            id: hostState

            area: root
        }
        // Stepping aside with the keys (a modal popup of its host came over the area), it hands
        // them to its host, which shows that popup.
        onVisibleChanged: {
            if (!pageWindow.visible && pageWindow.active && pageWindow.host !== null && pageWindow.host.visible)
                pageWindow.host.requestActivate()
        }
        onClosing: close => {
            close.accepted = false
            root.dismissed()
        }

        Shortcut {
            sequence: "Esc"
            enabled: root.escapeDismisses
            onActivated: root.dismissed()
        }
        // The ends of the page's Tab chain: the keys go back to the window below.
        Item {
            activeFocusOnTab: true
            onActiveFocusChanged: {
                if (activeFocus)
                    root.leave(false)
            }
        }
        FocusScope {
            id: body

            anchors.fill: parent
            focus: true
            activeFocusOnTab: true
            Accessible.role: root.asDialog ? Accessible.Dialog : Accessible.NoRole
            Accessible.name: root.pageName
            Accessible.ignored: !root.asDialog
        }
        Item {
            activeFocusOnTab: true
            onActiveFocusChanged: {
                if (activeFocus)
                    root.leave(true)
            }
        }
    }
}
