import QtQuick
import QtQuick.Window
import Quorvel

// `SecurityVerificationWindow`: the panel of an account-risk check. A frameless window on top
// of the others and on every desktop, 360 wide and first 373 high, centred on the main window,
// around the captcha sheet; it follows the page's height about its middle and is dragged by the
// sheet's header.
// The page's ticket answers the panel; the sheet's close button, Esc (in the panel or its page)
// and a window-manager close (of either window) end it without one.
Window {
    id: root

    required property SecurityVerificationPanel panel
    // The main window it is centred on; none: the screen.
    property var reference: null

    function place() {
        const ref = root.reference
        const screenRect = Qt.rect(Screen.virtualX, Screen.virtualY, Screen.width, Screen.height)
        const refRect = ref ? Qt.rect(ref.x, ref.y, ref.width, ref.height) : Qt.rect(0, 0, 0, 0)
        const at = root.panel.centredPosition(refRect, Qt.size(root.width, root.height), screenRect)
        root.x = Math.round(at.x)
        root.y = Math.round(at.y)
    }
    function followHeight(height: real) {
        const frame = root.panel.followHeight(Qt.rect(root.x, root.y, root.width, root.height), height)
        root.y = Math.round(frame.y)
        root.height = frame.height
    }

    objectName: "securityVerificationWindow"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: 360
    height: 373
    color: Colors.white
    WindowTitle.key: "安全验证"
    Component.onCompleted: {
        root.place()
        // Written before the window is mapped, so the window manager reads it at mapping.
        DesktopWindows.showOnAllDesktops(root)
        root.show()
        root.requestActivate()
    }
    onClosing: (close) => root.panel.close()

    Shortcut {
        sequence: "Esc"
        onActivated: root.panel.close()
    }

    // The panel's edge, which shows it apart from a window of the same white below it. The sheet
    // inside it, and the page's own window over its lower part, are square.
    Rectangle {
        id: frame

        anchors.fill: parent
        color: Colors.white
        border.width: 1
        border.color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.25)
    }
    // The header drags the window; below the sheet, so that its close button takes its clicks
    // (the page below keeps its own drags).
    Item {
        width: parent.width
        height: 48

        DragHandler {
            target: null
            onActiveChanged: {
                if (active)
                    root.startSystemMove()
            }
        }
    }
    // The captcha sheet from its own file, compiled (and Qt WebEngine with it) only once the
    // window is made, not with the main window that holds this one's loader. Inside the edge.
    Loader {
        id: sheet

        anchors.fill: parent
        anchors.margins: frame.border.width
        // Where web pages cannot open the user is told why and the check ends unanswered.
        Component.onCompleted: {
            if (WebPages.mayOpen())
                sheet.setSource("qrc:/Quorvel/foundation/components/captcha/CaptchaSheet.qml", {url: root.panel.url});
            else
                root.panel.close();
        }
        // The sheet's implicit height is its total height; the window adds its edge.
        onImplicitHeightChanged: {
            if (sheet.item !== null)
                root.followHeight(sheet.implicitHeight + 2 * frame.border.width)
        }

        Binding {
            target: sheet.item
            property: "url"
            value: root.panel.url
            when: sheet.item !== null
        }
        Connections {
            target: sheet.item
            function onAnswered(ticket) { root.panel.answer(String(ticket)) }
            function onCancelled() { root.panel.close() }
        }
    }
}
