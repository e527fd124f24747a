import QtQuick
import Quorvel

// `FilesView.viewModeButtons`: the list and grid icon buttons, the shown mode active.
Row {
    id: root

    required property FilesScreen view

    spacing: 2

    IconButton {
        objectName: "listModeButton"
        asset: "client_list_mode"
        accessibleName: qsTr("列表")
        active: !root.view.frame.isGrid
        onClicked: root.view.frame.setViewMode(false)
    }
    IconButton {
        objectName: "gridModeButton"
        asset: "client_thumbnail_mode"
        accessibleName: qsTr("缩略图")
        active: root.view.frame.isGrid
        onClicked: root.view.frame.setViewMode(true)
    }
}
