import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The folder picker's path row: the crumbs from "全部文件" to the folder shown (the current one
// disabled), the time column with its menu, and the sort direction.
Item {
    id: root

    required property FolderPickerViewModel picker

    implicitHeight: 26 + 2 * 8

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 14
        spacing: 10

        PickerCrumbs {
            Layout.fillWidth: true
            Layout.fillHeight: true
            steps: root.picker.crumbs
            onOpened_: (id) => root.picker.openPathStep(id)
        }

        AbstractButton {
            id: timeButton
            objectName: "folderPickerTimeColumn"
            implicitHeight: 26
            Accessible.role: Accessible.Button
            Accessible.name: root.picker.timeColumnTitle
            contentItem: Row {
                spacing: 3
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.picker.timeColumnTitle
                    color: root.picker.sortedByTimeColumn ? Colors.accentText : Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_down"
                    size: 8
                    color: root.picker.sortedByTimeColumn ? Colors.accent : Colors.textTertiary
                }
            }
            background: Rectangle { color: "transparent"; radius: 3; border.width: timeButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            // At the pointer.
            onClicked: timeMenu.popup()
        }
        AbstractButton {
            id: directionButton
            objectName: "folderPickerSortDirection"
            implicitHeight: 26
            leftPadding: 6
            rightPadding: 6
            Accessible.role: Accessible.Button
            Accessible.name: root.picker.sortAscending ? qsTr("升序（点击改降序）") : qsTr("降序（点击改升序）")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            contentItem: Item { // qmllint disable deferred-property-id
                implicitWidth: arrows.implicitWidth
                SortArrows {
                    id: arrows
                    anchors.centerIn: parent
                    ascending: root.picker.sortedByTimeColumn ? root.picker.sortAscending : undefined
                }
            }
            background: Rectangle { color: "transparent"; radius: 3; border.width: directionButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            onClicked: root.picker.toggleTimeColumn()
        }
    }

    Menu {
        id: timeMenu
        title: qsTr("时间类型菜单")
        objectName: "folderPickerTimeMenu"
        ClosureMenuItem {
            text: qsTr("修改时间")
            checkable: true
            checked: root.picker.timeColumnIndex === FolderPickerViewModel.ColumnModified
            handler: () => root.picker.selectTimeColumnAt(FolderPickerViewModel.ColumnModified)
        }
        ClosureMenuItem {
            text: qsTr("创建时间")
            checkable: true
            checked: root.picker.timeColumnIndex === FolderPickerViewModel.ColumnCreated
            handler: () => root.picker.selectTimeColumnAt(FolderPickerViewModel.ColumnCreated)
        }
        ClosureMenuItem {
            text: qsTr("上一次打开时间")
            checkable: true
            checked: root.picker.timeColumnIndex === FolderPickerViewModel.ColumnOpened
            handler: () => root.picker.selectTimeColumnAt(FolderPickerViewModel.ColumnOpened)
        }
    }
}
