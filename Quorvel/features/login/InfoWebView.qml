import QtQuick
import QtWebEngine
import Quorvel

// `InfoWebView`: one of the service's pages (the agreement, the privacy policy, the account
// help) in the service pages' profile, loaded once; a failed load leaves it blank.
Item {
    id: root

    required property url url

    // The web view's accessible parent is the item that holds it, when that item is on the
    // accessibility tree, else its window: this item is, so that screen readers going up from
    // the page meet the sheet's page window that shows it.
    Accessible.role: Accessible.Grouping

    WebEngineView {
        id: web

        objectName: "infoWebView"
        anchors.fill: parent
        focus: true
        // qmllint disable type
        profile: WebProfile.profile
        // qmllint enable type
        backgroundColor: Colors.white
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        // Set once: a later change of the address does not reload.
        Component.onCompleted: web.url = root.url
    }
    ServicePageGuard {
        web: web
    }
}
