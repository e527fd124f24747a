import QtQuick
import Quorvel

// `ForceLogoutPresenter`: lays the forced-logout card over its parent while the service has
// ended the session, fading in and out over 0.18 s. The window gives the session's state and
// answers the card's buttons.
Item {
    id: root

    // The service ended the session, and the text it gave.
    required property bool kicked
    required property string message

    signal relogin()
    signal cancel()

    anchors.fill: parent
    visible: opacity > 0
    opacity: root.kicked ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.InOutQuad
        }
    }

    ForceLogoutOverlay {
        objectName: "forceLogoutOverlay"
        anchors.fill: parent
        message: root.message
        cardWidth: 520
        onRelogin: root.relogin()
        onCancel: root.cancel()
    }
}
