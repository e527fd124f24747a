import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import QtWebChannel
import QtWebEngine
import Quorvel

// `CaptchaSheet`: the service's captcha page in a sheet, 360 wide and always light: the title
// "安全验证" with the close button, a divider and the page, whose height follows the page's
// layout reports (240...640). Answers the ticket once; the close button cancels (no ticket).
// `totalHeight` is the sheet's height for owners that size their window after it.
//
// The page lies in a frameless window of its own that it fills, kept over the place the sheet
// leaves for it below the divider: Qt WebEngine 6.4 counts the places a page reports on the
// accessibility bus from its window's top-left corner, wherever its view lies in the window, and
// a page under our heading reported its controls that far above where it drew them.
Rectangle {
    id: root

    required property url url
    readonly property real totalHeight: header.height + 1 + web.height
    // The sheet's model, for tests.
    readonly property alias bridge: bridge

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 360
    implicitHeight: root.totalHeight
    color: Colors.white

    CaptchaSheetModel {
        id: bridge

        web: web
        url: root.url
        shownUrl: web.url
        onResult: ticket => ticket === undefined ? root.cancelled() : root.answered(ticket)
    }
    WebChannel {
        id: channel

        Component.onCompleted: channel.registerObjects({ "captchaBridge": bridge.endpoint })
    }

    Item {
        id: header

        width: parent.width
        height: 12 + Math.max(title.implicitHeight, closeButton.height) + 12

        Text {
            id: title

            anchors.centerIn: parent
            text: qsTr("安全验证")
            color: Colors.black
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: closeButton

            objectName: "captchaClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: AppFontScale.scaledSize(12, AppFontScale.level) + 8
            height: width
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: bridge.close()

            background: FocusFrame {}
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.5)
                }
            }
        }
    }
    Rectangle {
        y: header.height
        width: parent.width
        height: 1
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.1)
    }
    // Where the page shows; its window lies over it.
    Item {
        id: pageArea

        y: header.height + 1
        width: parent.width
        height: bridge.contentHeight
    }
    Window {
        id: pageWindow

        // The window that shows the sheet, which the page's window stays over and moves with.
        readonly property var host: root.Window.window
        // The page area's place on the screen: the host window's place and the area's in it (the
        // area's is read again when the sheet moves or is resized in its window, or the window's
        // size moves a sheet centred in it).
        readonly property point place: {
            if (host === null)
                return Qt.point(0, 0)
            void [host.width, host.height, root.x, root.y, root.width, pageArea.y, pageArea.height]
            const inWindow = pageArea.mapToItem(null, 0, 0)
            return Qt.point(host.x + inWindow.x, host.y + inWindow.y)
        }

        // It shows only as a part of its host: the lock keeps it where it keeps its host.
        readonly property bool partOfTransientParent: true

        objectName: "captchaPageWindow"
        transientParent: pageWindow.host
        flags: Qt.Tool | Qt.FramelessWindowHint
        // Over a window kept on top (the account-risk check's panel) the page's window is too
        // (a window's flags tell no change: read when the host comes).
        onHostChanged: {
            const onTop = pageWindow.host !== null && (pageWindow.host.flags & Qt.WindowStaysOnTopHint)
            pageWindow.flags = Qt.Tool | Qt.FramelessWindowHint | (onTop ? Qt.WindowStaysOnTopHint : 0)
        }
        x: Math.round(pageWindow.place.x)
        y: Math.round(pageWindow.place.y)
        width: pageArea.width
        height: pageArea.height
        color: Colors.white
        visible: root.visible && pageWindow.host !== null && pageWindow.host.visible
        // A window manager's close of the page's window is the close button's.
        onClosing: close => {
            close.accepted = false
            bridge.close()
        }

        Shortcut {
            sequence: "Esc"
            onActivated: bridge.close()
        }
        Item {
            anchors.fill: parent
            Accessible.role: Accessible.Dialog
            Accessible.name: qsTr("安全验证")

            WebEngineView {
                id: web

                objectName: "captchaWebView"
                anchors.fill: parent
                focus: true
                // The program's profile of the service's pages (its C++ type is unknown to qmllint).
                // qmllint disable
                profile: WebProfile.profile
                // qmllint enable
                backgroundColor: Colors.white
                webChannel: channel
                settings.javascriptCanOpenWindows: false
                settings.javascriptCanAccessClipboard: false
                settings.localContentCanAccessFileUrls: false
                url: root.url
                Accessible.name: qsTr("安全验证")
            }
        }
    }
    ServicePageGuard {
        web: web
    }
}
