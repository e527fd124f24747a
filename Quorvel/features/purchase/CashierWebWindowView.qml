import QtQuick
import QtWebEngine
import Quorvel

// The cashier page's window (CashierWebWindow): the payment host's page in a web view of its
// own profile. Its controller decides everything; the view forwards the page's events.
Window {
    id: root

    required property CashierWebWindow controller
    readonly property alias webView: web

    width: 1000
    height: 720
    color: Colors.windowBackground
    onClosing: root.controller.windowWillClose()

    WebEngineView {
        id: web

        objectName: "cashierWebView"
        anchors.fill: parent
        // qmllint disable type
        // The controller hands its profile over as a QObject (qmllint does not know Qt
        // WebEngine's C++ types); it is a WebEngineProfile.
        profile: root.controller.profile
        // qmllint enable type
        settings.javascriptCanOpenWindows: true
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        Accessible.name: root.title
        onNewWindowRequested: request => root.controller.newWindowRequested(request)
        onWindowCloseRequested: root.controller.windowCloseRequested()
        onTitleChanged: root.controller.titleChanged()
    }
    Connections {
        target: root.controller

        function onLoadHtmlRequested(html, baseUrl) { web.loadHtml(html, baseUrl) }
        function onRunJavaScriptRequested(script) { web.runJavaScript(script) }
        function onStopRequested() { web.stop() }
        // The page's text, for the controller (a page without one answers an empty text).
        function onPageTextWanted(stage) {
            web.runJavaScript("document.body ? document.body.innerText : ''", result => root.controller.pageTextRead(
                                  typeof result === "string" ? result : "", typeof result === "string", stage))
        }
    }
}
