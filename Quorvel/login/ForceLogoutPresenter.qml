import QtQuick
import Quorvel

// `ForceLogoutPresenter`: lays the forced-logout card over its parent while the service has
// ended the session, fading in and out over 0.18 s.
Item {
    id: root

    required property MainWindowModel model

    anchors.fill: parent
    visible: opacity > 0
    opacity: root.model.sessionKicked ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.InOutQuad
        }
    }

    ForceLogoutOverlay {
        objectName: "forceLogoutOverlay"
        anchors.fill: parent
        message: root.model.sessionKickedMessage
        cardWidth: 520
        onRelogin: root.model.forcedLogoutRelogin()
        onCancel: root.model.forcedLogoutCancel()
    }
}
