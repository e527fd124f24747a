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
    opensPopup: true
    active: root.view.dialogs.showMorePanel
    onClicked: root.view.dialogs.showMorePanel = !root.view.dialogs.showMorePanel
    onVisibleChanged: root.syncPopover()

    // The popover of the shown button follows the screen's flag.
    function syncPopover() {
        const wanted = root.view.dialogs.showMorePanel && root.visible;
        if (wanted && !popover.opened)
            popover.open();
        else if (!wanted && popover.visible)
            popover.close();
    }

    Connections {
        target: root.view.dialogs
        function onChanged() { root.syncPopover() }
    }

    AppHelp {
        text: qsTr("更多（排序筛选）")
    }
    Rectangle {
        objectName: "typeFilterDot"
        visible: root.view.frame.typeFilterDot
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
        // Its name on the bus (it draws no heading).
        readonly property string dialogName: qsTr("更多（排序筛选）")
        // Under the button, its right edge on the button's (the button sits at the toolbar's end).
        y: root.height + 6
        x: root.width - popover.width
        width: 392
        padding: 0
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: if (root.visible) root.view.dialogs.showMorePanel = false

        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        // Made when the popover first opens, when the pane's panel model exists.
        contentItem: SortFilterPanel {
            model: root.view.sortFilterModel
        }
    }
}
