import QtQuick
import Quorvel

// The folder picker for moving or copying the playing file, shown through the player window's
// sheet host: it answers the id of the folder confirmed; close, cancel and Esc answer nothing.
Rectangle {
    id: root

    // The screens' services the picker lists the drive through.
    required property ScreenServicesHandle services
    // FolderPickerViewModel.Mode: 0 move, 1 copy.
    required property int mode

    signal answered(var answer)
    signal cancelled()

    objectName: "playerFolderPickerSheet"
    implicitWidth: 560
    implicitHeight: 540
    radius: 12
    color: Colors.surface

    FolderPickerBody {
        anchors.fill: parent
        mode: root.mode
        itemCount: 1
        recentScope: 0
        services: root.services
        onPicked: (id) => root.answered(id)
        onCancelled: root.cancelled()
    }
}
