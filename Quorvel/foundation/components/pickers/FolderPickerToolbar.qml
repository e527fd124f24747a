import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The folder picker's toolbar: the search field and "更多", whose panel sets the view mode,
// the sort and the filter.
Item {
    id: root

    required property FolderPickerViewModel picker

    implicitHeight: 34 + 2 * 12

    component SectionTitle: Text {
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
    }
    component Separator: Item {
        width: parent ? parent.width : 0
        height: 25
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Colors.divider }
    }
    component PillGrid: Grid {
        id: pills
        property var options: []
        property int activeIndex: -1
        signal chosen(int index)
        width: parent ? parent.width : 0
        columns: 3
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: pills.options
            // qmllint disable unqualified
            delegate: SFPill {
                required property var modelData
                required property int index
                width: (pills.width - 16) / 3
                label: modelData.label
                iconName: modelData.icon
                active: pills.activeIndex === index
                onClicked: pills.chosen(index)
            }
            // qmllint enable unqualified
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 10

        PickerSearchField {
            objectName: "folderPickerSearch"
            Layout.fillWidth: true
            text: root.picker.search
            placeholder: qsTr("搜索文件夹")
            onEdited: (text) => root.picker.search = text
        }
        PickerMoreButton {
            objectName: "folderPickerMore"
            marked: root.picker.customSortOrFilter
            panelWidth: 392

            Column {
                width: 392 - 32
                spacing: 0
                SectionTitle { text: qsTr("视图设置") }
                Item { width: 1; height: 10 }
                Rectangle {
                    width: parent.width
                    height: viewColumn.implicitHeight + 28
                    radius: 10
                    color: Colors.cardBackground
                    Column {
                        id: viewColumn
                        x: 14
                        y: 14
                        spacing: 10
                        Text { text: qsTr("视图模式"); color: Colors.textPrimary; FontScaled.size: 13 }
                        PickerViewModeSwitch {
                            grid: root.picker.gridMode
                            onChosen: (grid) => root.picker.gridMode = grid
                        }
                    }
                }
                Separator {}
                SectionTitle { text: qsTr("文件排序") }
                Item { width: 1; height: 10 }
                PillGrid {
                    options: [
                        {label: "A-Z", icon: "file_filter_az"}, {label: "最新", icon: "file_filter_new"},
                        {label: "最大", icon: "file_filter_big"}, {label: "Z-A", icon: "file_filter_za"},
                        {label: "最旧", icon: "file_filter_old"}, {label: "最小", icon: "file_filter_small"}
                    ]
                    activeIndex: root.picker.activeSortOption
                    onChosen: (index) => root.picker.chooseSortOption(index)
                }
                Separator {}
                SectionTitle { text: qsTr("文件夹筛选") }
                Item { width: 1; height: 10 }
                PillGrid {
                    options: [
                        {label: "全部文件夹", icon: "file_filter_all"}, {label: "快捷入口", icon: "file_filter_other"},
                        {label: "星标文件夹", icon: "file_filter_book"}
                    ]
                    activeIndex: root.picker.filterIndex
                    onChosen: (index) => root.picker.filterIndex = index
                }
            }
        }
    }
}
