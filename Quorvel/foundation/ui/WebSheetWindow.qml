import QtQuick
import QtQuick.Window
import Quorvel

// A sheet whose view is a web page that draws its own heading, controls and buttons (the remark
// and note editors): a window-modal child window over the window that declares it, the page at
// the window's top-left corner and filling it, shown while `shown` holds.
//
// Qt WebEngine 6.4 tells the page that its view begins at its window's top-left corner, wherever
// the view lies in the window, and the page counts the places it reports on the accessibility
// bus (and where its own pop-ups open) from there. In a popup centred over its window the page's
// buttons were reported away from where they were drawn, by the popup's offset; with the page at
// the window's corner both agree.
//
// Esc, and the window manager's close, tell `dismissed`; the owner then ends `shown`. The window
// is a window of its own: its owner gives it the scheme of the window it shows over
// (`Colors.scheme: root.Colors.scheme`), which the page takes.
Window {
    id: root

    property bool shown: false
    // The window's title and the dialog's name on the accessibility bus (the page's heading).
    property string dialogName: ""
    // The page (or what stands in for it): it fills the window.
    default property alias content: body.data

    signal dismissed()

    flags: Qt.Dialog
    modality: Qt.WindowModal
    title: root.dialogName
    color: Colors.windowBackground
    visible: root.shown
    onVisibleChanged: if (root.visible) root.requestActivate()
    // The owner closes the window when it has ended the sheet.
    onClosing: close => {
        close.accepted = false
        root.dismissed()
    }

    Shortcut {
        sequence: "Esc"
        onActivated: root.dismissed()
    }
    Item {
        id: body

        anchors.fill: parent
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.dialogName
    }
}
