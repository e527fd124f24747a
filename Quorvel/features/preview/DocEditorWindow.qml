import QtQuick
import QtWebChannel
import QtWebEngine
import Quorvel

// The online document editor (DocEditorWindowController): "在浏览器中打开" in the toolbar over
// the service's editor page, whose download and share controls the hook hands to the
// controller; the download toast at the bottom. The share-link dialog is a sheet of the window
// (DocEditorWindowController). The page lies in a window of its own below the toolbar
// (`WebWindowPageArea`), with the toast over it.
Window {
    id: root

    required property DocEditorWindowController controller
    required property url pageUrl
    readonly property alias webView: web

    width: 1180
    height: 760
    minimumWidth: 800
    minimumHeight: 560
    color: Colors.windowBackground
    onClosing: root.controller.windowWillClose()

    AppearancePinnedWindowRoot {
        anchors.fill: parent

        Rectangle {
            id: toolbar

            objectName: "DocEditorToolbar"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 38
            color: Colors.surface

            AppWebToolbarButton {
                id: browserButton

                objectName: "doc.openBrowser"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                symbol: "safari"
                title: qsTr("在浏览器中打开")
                onClicked: root.controller.openInBrowser()
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Colors.divider
            }
        }
        DocEditorHook {
            id: hook

            web: web
            pageUrl: root.pageUrl
            shownUrl: web.url
            onDownloadRequested: root.controller.downloadDocument()
            onShareRequested: root.controller.shareDocument()
        }
        WebChannel {
            id: channel

            Component.onCompleted: channel.registerObjects({ "docBridge": hook.endpoint })
        }
        // The page and the toast drawn over it, in the page's window below the toolbar.
        WebWindowPageArea {
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            windowName: "DocEditorPageWindow"
            pageName: root.title
            firstControl: browserButton
            lastControl: browserButton
            onCloseRequested: root.close()

            WebEngineView {
                id: web

                objectName: "docEditorWebView"
                anchors.fill: parent
                focus: true
                // qmllint disable type
                // WebProfile hands its profile over as a QObject (qmllint does not know Qt
                // WebEngine's C++ types); it is a WebEngineProfile.
                profile: WebProfile.profile
                // qmllint enable type
                webChannel: channel
                settings.javascriptCanOpenWindows: true
                settings.localContentCanAccessFileUrls: false
                settings.localContentCanAccessRemoteUrls: false
                Accessible.name: root.title
                onNewWindowRequested: request => root.controller.newWindowRequested(request)
            }

            Rectangle {
                id: toast

                objectName: "docToast"
                readonly property string shownText: root.controller.toast.text
                // The last text, kept while the toast fades out.
                property string lastText: ""

                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: toast.shownText === "" ? 0 : 40
                width: toastText.implicitWidth + 32
                height: toastText.implicitHeight + 18
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.78)
                opacity: toast.shownText === "" ? 0 : 1
                visible: opacity > 0
                onShownTextChanged: if (toast.shownText !== "") toast.lastText = toast.shownText

                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                Behavior on anchors.bottomMargin { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

                Text {
                    id: toastText

                    anchors.centerIn: parent
                    text: toast.lastText
                    color: "white"
                    FontScaled.size: 13
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
        ServicePageGuard {
            web: web
        }
        Connections {
            // qmllint disable type
            target: web.profile
            // qmllint enable type
            ignoreUnknownSignals: true

            // An answer the view cannot show: the program downloads the document itself.
            function onDownloadRequested(download) {
                if (download.view !== web)
                    return
                download.cancel()
                root.controller.downloadDocument()
            }
        }
    }
}
