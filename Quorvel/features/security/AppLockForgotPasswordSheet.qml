import QtQuick
import Quorvel

// The forgotten-password sheet over the lock's removing sheet: answers whether the password
// was removed.
Item {
    id: root

    required property ForgotLockPasswordModel model

    signal answered(var answer)
    signal cancelled()

    implicitWidth: forgot.implicitWidth
    implicitHeight: forgot.implicitHeight

    ForgotAppLockPasswordSheet {
        id: forgot
        anchors.fill: parent
        focus: true
        model: root.model
        onDone: (succeeded) => root.answered(succeeded)
    }
}
