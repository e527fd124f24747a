import QtQuick
import QtWebEngine
import Quorvel

// The in-app web window (AppWebWindowController): a toolbar with reload and open in the
// browser over the service's page. Its controller names the title and decides everything.
// The page lies in a window of its own below the toolbar (`WebWindowPageArea`).
Window {
    id: root

    required property AppWebWindowController controller
    // A page's pop-up window, not the main web window.
    required property bool popup
    readonly property alias webView: web

    width: 1180
    height: 680
    color: Colors.windowBackground
    onClosing: root.controller.windowWillClose()

    AppearancePinnedWindowRoot {
        anchors.fill: parent

        Rectangle {
            id: toolbar

            objectName: root.popup ? "AppWebPopupToolbar" : "AppWebToolbar"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 38
            color: Colors.surface

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                AppWebToolbarButton {
                    id: reloadButton

                    objectName: "web.reload"
                    symbol: "arrow.clockwise"
                    title: qsTr("刷新")
                    onClicked: root.controller.reloadPage()
                }
                AppWebToolbarButton {
                    id: browserButton

                    objectName: "web.openInBrowser"
                    symbol: "safari"
                    title: qsTr("在浏览器中打开")
                    onClicked: root.controller.openInBrowser()
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Colors.divider
            }
        }
        WebWindowPageArea {
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            windowName: root.popup ? "AppWebPopupPageWindow" : "AppWebPageWindow"
            pageName: root.title
            firstControl: reloadButton
            lastControl: browserButton
            onCloseRequested: root.close()

            WebEngineView {
                id: web

                objectName: "appWebView"
                anchors.fill: parent
                focus: true
                // qmllint disable type
                // WebProfile hands its profile over as a QObject (qmllint does not know Qt
                // WebEngine's C++ types); it is a WebEngineProfile.
                profile: WebProfile.profile
                // qmllint enable type
                settings.javascriptCanOpenWindows: true
                settings.localContentCanAccessFileUrls: false
                settings.localContentCanAccessRemoteUrls: false
                Accessible.name: root.title
                onNewWindowRequested: request => root.controller.newWindowRequested(request)
                onWindowCloseRequested: root.controller.windowCloseRequested()
                onFileDialogRequested: request => root.controller.fileDialogRequested(request)
                onTitleChanged: root.controller.titleChanged()
            }
        }
        ServicePageGuard {
            web: web
        }
    }
    Connections {
        target: root.controller

        function onReloadRequested() { web.reload() }
        function onStopRequested() { web.stop() }
        function onFileDialogAnswered(request, files) { request.dialogAccept(files) }
        function onFileDialogRefused(request) { request.dialogReject() }
    }
}
