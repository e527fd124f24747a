import QtQuick
import QtQuick.Window
import QtWebEngine
import Quorvel

// The document window of a downloaded HTML file: the text shown without a base address in a
// fresh profile of its own (no cookies of the session), scripts off; links go to the browser.
Window {
    id: root

    property string html: ""
    readonly property alias webView: web

    width: 1180
    height: 760
    minimumWidth: 480
    minimumHeight: 360
    color: Colors.windowBackground

    // The window follows the user's appearance choice; the page keeps the document's own colours.
    AppearancePinnedWindowRoot {
        anchors.fill: parent

        WebEngineView {
            id: web

            objectName: "htmlDocumentView"
            anchors.fill: parent
            profile: WebEngineProfile {
                offTheRecord: true
            }
            settings.javascriptEnabled: false
            settings.javascriptCanOpenWindows: false
            settings.javascriptCanAccessClipboard: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.localStorageEnabled: false
            settings.pluginsEnabled: false
            Accessible.name: root.title
            Component.onCompleted: web.loadHtml(root.html)
        }

        HTMLDocumentGuard {
            web: web
        }
    }
}
