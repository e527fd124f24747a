import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The sort and filter popover of the shared-folder screens: list or grid, the six orders and,
// unless `showsFilters` is off, the eight type filters, in the tables the owner gives
// ([{label, icon}]). It reports what is chosen (a pill also when it is the current one) and
// stays open; Esc or a click outside closes it. The picker's is 360 wide, the contents' 392.
Popup {
    id: root

    property bool gridMode: false
    property var sortOptions: []
    property var filterOptions: []
    property int sortIndex: -1
    property int filterIndex: -1
    property bool showsFilters: true
    property string modeTitle: "视图设置"
    property string sortTitle: "排序"
    property string filterTitle: "筛选"

    signal modeChosen(bool grid)
    signal sortChosen(int index)
    signal filterChosen(int index)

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
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    // qmllint disable unqualified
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
        background: Rectangle {
            color: mode.current ? Colors.accent : Colors.surface
            FocusFrame { shown: mode.visualFocus; radius: 0 }
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: mode.symbol
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: mode.current ? Colors.white : Colors.iconSecondary
            }
        }
    }
    // qmllint enable unqualified
    component Divider: Item {
        width: parent.width
        height: 12 + 1 + 12
        Rectangle { y: 12; width: parent.width; height: 1; color: Colors.divider }
    }

    Column {
        width: root.availableWidth
        spacing: 0
        SectionTitle { text: qsTr(root.modeTitle) }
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
                ModeButton { objectName: "sortPanelListMode"; grid: false; symbol: "list.bullet" }
                Rectangle { width: 1; height: 26; color: Colors.divider }
                ModeButton { objectName: "sortPanelGridMode"; grid: true; symbol: "square.grid.2x2" }
            }
        }
        Divider {}
        SectionTitle { text: qsTr(root.sortTitle) }
        Item { width: 1; height: 10 }
        Grid {
            id: sorts
            width: parent.width
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: root.sortOptions
                // qmllint disable unqualified
                delegate: SFPill {
                    required property var modelData
                    required property int index
                    width: (sorts.width - 2 * sorts.columnSpacing) / 3
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.sortIndex === index
                    onClicked: root.sortChosen(index)
                }
                // qmllint enable unqualified
            }
        }
        Divider { visible: root.showsFilters }
        SectionTitle { visible: root.showsFilters; text: qsTr(root.filterTitle) }
        Item { visible: root.showsFilters; width: 1; height: 10 }
        Grid {
            id: filters
            objectName: "sortPanelFilters"
            visible: root.showsFilters
            width: parent.width
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: root.filterOptions
                // qmllint disable unqualified
                delegate: SFPill {
                    required property var modelData
                    required property int index
                    width: (filters.width - 2 * filters.columnSpacing) / 3
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.filterIndex === index
                    onClicked: root.filterChosen(index)
                }
                // qmllint enable unqualified
            }
        }
    }
}
