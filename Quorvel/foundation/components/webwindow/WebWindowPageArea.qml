import QtQuick
import QtQuick.Window
import Quorvel

// `WebWindowPageArea`: the page of a web window below its toolbar, in a window of its own over
// this area (`PageWindowArea`), so that it reports its controls where it draws them. What is
// declared inside it (the web view, what is drawn over the page) fills that window. The keys go
// into the page when the web window takes them with nothing in it focused, and by Tab past the
// toolbar's controls; Tab past the page's end gives them to `firstControl`, Shift+Tab before its
// start to `lastControl`. The window manager's close of the page's window asks for the web
// window's (`closeRequested`).
Item {
    id: root

    property Item firstControl: null
    property Item lastControl: null
    property alias pageName: area.pageName
    property alias windowName: area.windowName
    readonly property alias pageWindow: area.pageWindow
    default property alias content: area.content

    signal closeRequested()

    // The window has the keys and nothing in it the focus: the page takes them.
    function keysToThePage() {
        const window = root.Window.window
        const focused = window ? window.activeFocusItem : null
        if (window && window.active && (focused === null || focused === window.contentItem))
            area.takeKeys()
    }

    // After the toolbar's controls in the Tab chain: the keys go into the page.
    Item {
        activeFocusOnTab: true
        onActiveFocusChanged: {
            if (activeFocus)
                area.takeKeys()
        }
    }
    PageWindowArea {
        id: area

        anchors.fill: parent
        asDialog: false
        escapeDismisses: false
        onDismissed: root.closeRequested()
        onKeysLeft: forward => {
            const control = forward ? root.firstControl : root.lastControl
            if (control)
                control.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    Connections {
        target: root.Window.window

        function onActiveChanged() { root.keysToThePage() }
    }
    Connections {
        target: area.pageWindow

        function onVisibleChanged() { root.keysToThePage() }
    }
}
