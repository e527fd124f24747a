import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.sortFilterButton`: the `more` icon button with the sort and filter popover below
// it; a small accent dot on its top trailing corner while a type filter is in force (a suffix
// filter alone shows none).
IconButton {
    id: root

    required property FilesScreen view

    objectName: "sortFilterButton"
    asset: "client_more"
    accessibleName: qsTr("更多（排序筛选）")
    active: root.view.showMorePanel
    onClicked: root.view.showMorePanel = !root.view.showMorePanel

    AppHelp {
        text: qsTr("更多（排序筛选）")
    }
    Rectangle {
        objectName: "typeFilterDot"
        visible: root.view.typeFilterDot
        x: root.width - width / 2 + 5 - 3
        y: -5 + 3 - height / 2
        width: 6
        height: 6
        radius: 3
        color: Colors.accent
    }
    Popup {
        id: popover
        objectName: "sortFilterPopover"
        y: root.height + 6
        x: Math.round((root.width - popover.width) / 2)
        padding: 0
        visible: root.view.showMorePanel && root.visible
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.view.showMorePanel = false

        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        // qmllint disable unqualified
        contentItem: Loader {
            active: root.view.sortFilterModel !== null
            sourceComponent: SortFilterPanel {
                model: root.view.sortFilterModel
            }
        }
        // qmllint enable unqualified
    }
}
