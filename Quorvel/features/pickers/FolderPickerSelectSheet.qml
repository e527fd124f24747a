import QtQuick
import Quorvel

// The folder picker in select mode, shown through the window's sheet host over the sheet that
// asked for it: it answers {id, name} of the folder confirmed; the close and cancel buttons
// and Esc answer nothing. The recent folders shown are those of moves and copies unless the asker
// names another list (-1: the select mode's own, none); remembering the choice is the asker's.
Rectangle {
    id: root

    // The screens' services the picker lists the drive through.
    required property ScreenServicesHandle services
    property int recentScope: 0

    signal answered(var answer)
    signal cancelled()

    objectName: "folderPickerSelectSheet"
    implicitWidth: 560
    implicitHeight: 540
    radius: 12
    color: Colors.surface

    FolderPickerBody {
        anchors.fill: parent
        mode: FolderPickerViewModel.ModeSelect
        recentScope: root.recentScope
        services: root.services
        onPickedNamed: (id, name) => root.answered({id: id, name: name})
        onCancelled: root.cancelled()
    }
}
