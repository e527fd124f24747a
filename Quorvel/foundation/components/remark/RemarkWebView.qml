import QtQuick
import QtWebChannel
import QtWebEngine
import Quorvel

// `RemarkWebView`: the rich-text remark editor, our own page in a web view. The page shows the
// header, the toolbar, the quote (none when empty), the editor and the footer; it gets the values
// this view has when it is made, later changes show nothing. "保存" tells `save` with the
// markup, "取消", the close control and Esc tell `cancel`. When the page's sanitiser did not
// load, the page shows no editor: an error and a close button stand in its place.
Item {
    id: root

    property string initialContent: ""
    property string title: ""
    property string placeholder: ""
    property string quote: ""
    // The web view and whether the page has its values, for tests.
    readonly property alias webView: web
    readonly property alias ready: coordinator.ready
    readonly property alias unavailable: coordinator.unavailable

    signal save(string content)
    signal cancel()

    implicitWidth: 760
    implicitHeight: 640
    // The web view's accessible parent is the item that holds it, when that item is on the
    // accessibility tree, else its window: this item is, so that screen readers going up from
    // the page meet the sheet that shows it.
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    RemarkWebViewCoordinator {
        id: coordinator

        web: web
        title: root.title
        placeholder: root.placeholder
        quote: root.quote
        initialContent: root.initialContent
        // The page's texts follow the program's text size, as the rest of the window does.
        textScale: AppFontScale.scaledSize(14, AppFontScale.level) / 14
        // The page takes its window's scheme.
        dark: root.Colors.scheme === Colors.Dark
        onSave: content => root.save(content)
        onCancel: root.cancel()
        onLoadHtmlRequested: (html, baseUrl) => web.loadHtml(html, baseUrl)
        onRunJavaScriptRequested: script => web.runJavaScript(script)
        onReadyChanged: if (coordinator.ready && !coordinator.unavailable) web.forceActiveFocus()
        onUnavailableChanged: if (coordinator.unavailable) closeButton.forceActiveFocus()
    }
    WebChannel {
        id: channel

        Component.onCompleted: channel.registerObjects({ "remarkBridge": coordinator.endpoint })
    }
    WebEngineView {
        id: web

        objectName: "remarkWebView"
        anchors.fill: parent
        focus: true
        profile: WebEngineProfile {
            offTheRecord: true
        }
        webChannel: channel
        // The page's own background, so that nothing lighter shows while it loads.
        backgroundColor: Colors.windowBackground
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.javascriptCanAccessClipboard: false
        settings.javascriptCanOpenWindows: false
        settings.localStorageEnabled: false
        visible: !coordinator.unavailable
        Accessible.name: root.title
    }
    Column {
        objectName: "remarkUnavailable"
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 20
        visible: coordinator.unavailable

        Text {
            objectName: "remarkUnavailableText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Colors.textPrimary
            text: qsTr("编辑器未能加载安全组件，暂时无法编辑")
            FontScaled.size: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PCModalButton {
            id: closeButton

            objectName: "remarkUnavailableClose"
            anchors.horizontalCenter: parent.horizontalCenter
            title: "关闭"
            onClicked: root.cancel()
            Keys.onEscapePressed: root.cancel()
        }
    }
}
