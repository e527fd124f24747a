import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Pills read the picker through `root`.
// qmllint disable unqualified

// The add-files picker's "更多" popover, 360 wide: list or grid, the six orders and, unless
// only folders are picked, the type filters. Choosing a pill (also the current one) lists
// again; the popover stays open. Esc or a click outside closes it.
Popup {
    id: root

    required property ShareAddPickerModel picker
    property bool gridMode: false

    signal modeChosen(bool grid)

    objectName: "pickerPanel"
    width: 360
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    focus: true
    background: Rectangle {
        radius: 10
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    component SectionTitle: Text {
        color: Colors.textSecondary
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component ModeButton: AbstractButton {
        id: mode
        required property bool grid
        required property string symbol
        readonly property bool current: root.gridMode === mode.grid
        implicitWidth: 44
        implicitHeight: 26
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: mode.grid ? qsTr("缩略图模式") : qsTr("列表模式")
        Accessible.checkable: true
        Accessible.checked: mode.current
        onClicked: root.modeChosen(mode.grid)
        background: Rectangle { color: mode.current ? Colors.accent : Colors.surface }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: mode.symbol
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: mode.current ? Colors.white : Colors.iconSecondary
            }
        }
    }
    component Divider: Item {
        width: parent.width
        height: 12 + 1 + 12
        Rectangle { y: 12; width: parent.width; height: 1; color: Colors.divider }
    }

    Column {
        width: root.availableWidth
        spacing: 0
        SectionTitle { text: qsTr("视图设置") }
        Item { width: 1; height: 10 }
        Rectangle {
            width: modes.implicitWidth + 2
            height: 26 + 2
            radius: 7
            color: "transparent"
            border.width: 1
            border.color: Colors.border
            clip: true
            Row {
                id: modes
                x: 1
                y: 1
                ModeButton { objectName: "pickerListMode"; grid: false; symbol: "list.bullet" }
                Rectangle { width: 1; height: 26; color: Colors.divider }
                ModeButton { objectName: "pickerGridMode"; grid: true; symbol: "square.grid.2x2" }
            }
        }
        Divider {}
        SectionTitle { text: qsTr("排序") }
        Item { width: 1; height: 10 }
        Grid {
            id: sorts
            width: parent.width
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: root.picker.sortOptions
                delegate: SFPill {
                    required property var modelData
                    required property int index
                    width: (sorts.width - 2 * sorts.columnSpacing) / 3
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.picker.sortIndex === index
                    onClicked: root.picker.sortIndex = index
                }
            }
        }
        Divider { visible: !root.picker.foldersOnly }
        SectionTitle { visible: !root.picker.foldersOnly; text: qsTr("筛选") }
        Item { visible: !root.picker.foldersOnly; width: 1; height: 10 }
        Grid {
            id: filters
            objectName: "pickerFilters"
            visible: !root.picker.foldersOnly
            width: parent.width
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: root.picker.filterOptions
                delegate: SFPill {
                    required property var modelData
                    required property int index
                    width: (filters.width - 2 * filters.columnSpacing) / 3
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.picker.filterIndex === index
                    onClicked: root.picker.filterIndex = index
                }
            }
        }
    }
}
