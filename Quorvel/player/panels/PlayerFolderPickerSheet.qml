import QtQuick
import Quorvel

// The folder picker for moving or copying the playing file, shown through the player window's
// sheet host: it answers the id of the folder confirmed; close, cancel and Esc answer nothing.
Rectangle {
    id: root

    required property QtObject environment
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
        environment: root.environment
        onPicked: (id) => root.answered(id)
        onCancelled: root.cancelled()
    }
}
