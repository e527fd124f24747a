import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ShareSortFilterPanel`: the view mode, sort and type filter of a received share, in three
// sections, showing and writing the receive model's values.
Column {
    id: root

    required property ShareReceiveViewModel model_

    readonly property var sortOptions: [
        {label: "A-Z", icon: "file_filter_az", field: ShareReceiveViewModel.SortByName, asc: true},
        {label: "最新", icon: "file_filter_new", field: ShareReceiveViewModel.SortByCreateTime, asc: false},
        {label: "最大", icon: "file_filter_big", field: ShareReceiveViewModel.SortBySize, asc: false},
        {label: "Z-A", icon: "file_filter_za", field: ShareReceiveViewModel.SortByName, asc: false},
        {label: "最旧", icon: "file_filter_old", field: ShareReceiveViewModel.SortByCreateTime, asc: true},
        {label: "最小", icon: "file_filter_small", field: ShareReceiveViewModel.SortBySize, asc: true}
    ]
    readonly property var typeOptions: [
        {label: "全部", icon: "file_filter_all", filter: ShareReceiveViewModel.FilterAll},
        {label: "视频", icon: "file_filter_video", filter: ShareReceiveViewModel.FilterVideo},
        {label: "音频", icon: "file_filter_audio", filter: ShareReceiveViewModel.FilterAudio},
        {label: "图片", icon: "file_filter_photo", filter: ShareReceiveViewModel.FilterImage},
        {label: "文档", icon: "file_filter_doc", filter: ShareReceiveViewModel.FilterDocument},
        {label: "软件", icon: "file_filter_app", filter: ShareReceiveViewModel.FilterApplication},
        {label: "压缩包", icon: "file_filter_zip", filter: ShareReceiveViewModel.FilterArchive},
        {label: "书籍", icon: "file_filter_book", filter: ShareReceiveViewModel.FilterBook}
    ]

    // qmllint disable unqualified
    component SortPill: SFPill {
        required property var option
        objectName: "sort_" + option.label
        Layout.fillWidth: true
        label: option.label
        iconName: option.icon
        active: root.model_.sortField === option.field && root.model_.sortAsc === option.asc
        onClicked: root.model_.setSort(option.field, option.asc)
    }
    component TypePill: SFPill {
        required property var option
        objectName: "type_" + option.label
        Layout.fillWidth: true
        label: option.label
        iconName: option.icon
        active: root.model_.typeFilter === option.filter
        onClicked: root.model_.typeFilter = option.filter
    }
    // qmllint enable unqualified

    width: 392
    padding: 16
    spacing: 0

    Text {
        text: qsTr("视图设置")
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        width: 1
        height: 10
    }
    Rectangle {
        width: modeColumn.implicitWidth + 40
        height: modeColumn.implicitHeight + 28
        radius: 10
        color: Colors.cardBackground

        Column {
            id: modeColumn
            anchors.centerIn: parent
            spacing: 10

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("视图模式")
                color: Colors.textPrimary
                FontScaled.size: 13
            }
            Rectangle {
                width: 61
                height: 26
                radius: 7
                color: "transparent"
                border.width: 1
                border.color: Colors.border
                clip: true

                Row {
                    anchors.fill: parent
                    anchors.margins: 1

                    // qmllint disable unqualified
                    Repeater {
                        model: [{grid: false, symbol: "list.bullet", name: "列表"}, {grid: true, symbol: "square.grid.2x2", name: "网格"}]

                        Button {
                            id: modeButton
                            required property var modelData
                            required property int index
                            readonly property bool current: root.model_.gridMode === modeButton.modelData.grid

                            objectName: modeButton.modelData.grid ? "modeGrid" : "modeList"
                            width: 29.5
                            height: 24
                            Accessible.name: qsTr(modeButton.modelData.name)
                            Accessible.checkable: true
                            Accessible.checked: modeButton.current
                            onClicked: root.model_.gridMode = modeButton.modelData.grid
                            background: Rectangle {
                                color: modeButton.current ? Colors.accent : Colors.surface
                                border.width: modeButton.visualFocus ? 2 : 0
                                border.color: Colors.accentMuted
                            }
                            contentItem: Item {
                                SystemSymbol {
                                    anchors.centerIn: parent
                                    name: modeButton.modelData.symbol
                                    size: 12
                                    color: modeButton.current ? Colors.white : Colors.iconSecondary
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 1
                    height: 26
                    color: Colors.divider
                }
            }
        }
    }
    Item {
        width: 1
        height: 10
    }
    Rectangle {
        width: parent.width - 32
        height: 1
        color: Colors.divider
    }
    Item {
        width: 1
        height: 10
    }
    Text {
        text: qsTr("文件排序")
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        width: 1
        height: 10
    }
    // The pills of the two grids are written out, not repeated: the grids share their width among
    // the pills as wide as their labels, which only a layout does, and a layout arranges items a
    // Repeater has remade only at its next polish, and fails on them when resized before it.
    GridLayout {
        width: parent.width - 32
        columns: 3
        rowSpacing: 8
        columnSpacing: 8

        SortPill { option: root.sortOptions[0] }
        SortPill { option: root.sortOptions[1] }
        SortPill { option: root.sortOptions[2] }
        SortPill { option: root.sortOptions[3] }
        SortPill { option: root.sortOptions[4] }
        SortPill { option: root.sortOptions[5] }
    }
    Item {
        width: 1
        height: 10
    }
    Rectangle {
        width: parent.width - 32
        height: 1
        color: Colors.divider
    }
    Item {
        width: 1
        height: 10
    }
    Text {
        text: qsTr("文件筛选")
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        width: 1
        height: 10
    }
    GridLayout {
        width: parent.width - 32
        columns: 3
        rowSpacing: 8
        columnSpacing: 8

        TypePill { option: root.typeOptions[0] }
        TypePill { option: root.typeOptions[1] }
        TypePill { option: root.typeOptions[2] }
        TypePill { option: root.typeOptions[3] }
        TypePill { option: root.typeOptions[4] }
        TypePill { option: root.typeOptions[5] }
        TypePill { option: root.typeOptions[6] }
        TypePill { option: root.typeOptions[7] }
    }
}
