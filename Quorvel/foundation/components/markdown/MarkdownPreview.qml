import QtQuick
import QtWebEngine
import Quorvel

// `MarkdownPreview`: a Markdown text shown as a formatted page. A new `markdown` renders in
// place, without reloading the page.
Item {
    id: root

    property string markdown
    // The web view, for callers that need its page (and for tests).
    readonly property alias webView: web
    readonly property alias renderCount: coordinator.renderCount

    implicitWidth: 640
    implicitHeight: 480

    WebEngineView {
        id: web

        objectName: "markdownWebView"
        anchors.fill: parent
        profile: WebEngineProfile {
            offTheRecord: true
        }
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.javascriptCanAccessClipboard: false
        settings.javascriptCanOpenWindows: false
        settings.localStorageEnabled: false
        Accessible.name: qsTr("Markdown 预览")
    }

    MarkdownPreviewCoordinator {
        id: coordinator

        web: web
        markdown: root.markdown
        onLoadHtmlRequested: (html, baseUrl) => web.loadHtml(html, baseUrl)
        onRunJavaScriptRequested: script => web.runJavaScript(script)
    }
}
