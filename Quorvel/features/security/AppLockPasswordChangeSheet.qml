import QtQuick
import Quorvel

// The lock's password sheets as another screen asks for them: setting a new password
// (`enabling`) or removing it with the current one. Answers whether the sheet succeeded; the
// forgotten-password request of the removing sheet goes to the change, which reports its success.
Item {
    id: root

    required property AppLockManager lock
    required property bool enabling
    required property AppLockPasswordChange change

    signal answered(var answer)
    signal cancelled()

    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight

    Connections {
        target: root.change
        // The forgotten-password flow removed the password.
        function onRemovedByForgottenPassword() {
            root.answered(true)
        }
    }

    Loader {
        id: sheet
        anchors.fill: parent
        focus: true
        sourceComponent: root.enabling ? setSheet : disableSheet
    }
    // qmllint disable unqualified
    Component {
        id: setSheet
        SetAppLockPasswordSheet {
            lock: root.lock
            onDone: (succeeded) => root.answered(succeeded)
        }
    }
    Component {
        id: disableSheet
        DisableAppLockSheet {
            lock: root.lock
            onDone: (succeeded) => root.answered(succeeded)
            onForgotRequested: root.change.forgotPassword(root)
        }
    }
    // qmllint enable unqualified
}
