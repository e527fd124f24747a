import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `CoverPickerView`: the sheet in which the user chooses an image of the drive as an item's
// cover. It owns a CoverPickerViewModel from presentation to dismissal; "设为封面" hands the
// selected image to the screen (`pickCover`), every other way out hands over nothing.
Popup {
    id: root

    required property FilesHostedSheets view
    required property QtObject pane

    objectName: "coverPickerSheet"
    anchors.centerIn: parent
    width: 560
    height: 560
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: if (root.view.showsCoverPicker) root.view.closeCoverPicker()

    Connections {
        target: root.view
        function onSheetStateChanged() { root.follow() }
    }
    Component.onCompleted: root.follow()
    function follow() {
        if (root.view.showsCoverPicker && !root.opened)
            root.open()
        else if (!root.view.showsCoverPicker && root.opened)
            root.close()
    }

    background: Rectangle { radius: 12; color: Colors.surface; border.width: 1; border.color: Colors.outline }

    contentItem: Loader {
        active: root.visible
        // qmllint disable unqualified
        sourceComponent: CoverPickerBody {
            targetName: root.view.sheetItemNames
            pane: root.pane
            onPicked: (id) => root.view.pickCover(id)
            onCancelled: root.close()
        }
        // qmllint enable unqualified
    }
}
