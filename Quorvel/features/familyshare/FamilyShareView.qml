import QtQuick
import Quorvel

// `FamilyShareView`: the shared-folders screen of the main window: the list of shared folders,
// or the contents of the folder opened, and over both the list model's toast. Its screen
// object shows the dialogs, the manage sheet and the error alert in this view's window.
Item {
    id: root

    required property FamilyShareViewModel model

    implicitWidth: 960
    implicitHeight: 620

    FamilyShareScreen {
        id: shareScreen
        objectName: "familyShareScreen"
        model: root.model
        host: root
    }
    ContentSurfaceBackground {}

    // Made anew whenever the list comes back: its view state starts fresh and it loads.
    // qmllint disable unqualified
    Loader {
        objectName: "familyShareList"
        anchors.fill: parent
        active: shareScreen.detail === null
        sourceComponent: FamilyShareListView { screen: shareScreen }
    }
    Loader {
        objectName: "familyShareDetail"
        anchors.fill: parent
        active: shareScreen.detail !== null
        sourceComponent: ShareDetailView { container: shareScreen.detail }
    }
    // qmllint enable unqualified
    ShareToast {
        objectName: "familyShareToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        text: root.model.toastText
        isError: root.model.toastIsError
    }
}
