import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The cover picker's content: header, toolbar with the sort panel, path bar, images and folders
// as a grid (four columns of 123) or a list, and the footer, over a model of its own.
Item {
    id: root

    property string targetName: ""
    property QtObject pane: null
    property alias picker: model_
    property bool gridMode: true
    // The one selected image (never a folder).
    property string selectedId: ""

    signal picked(string id)
    signal cancelled()

    objectName: "coverPickerBody"
    implicitWidth: 560
    implicitHeight: 560

    CoverPickerViewModel {
        id: model_
        Component.onCompleted: model_.pane = root.pane
    }

    function activate(entry) {
        if (entry.isFolder) {
            root.selectedId = ""
            model_.search = ""
            model_.open(entry.id)
        } else {
            root.selectedId = root.selectedId === entry.id ? "" : entry.id
        }
    }
    readonly property var sortOptions: [
        {label: "A-Z", icon: "file_filter_az"}, {label: "最新", icon: "file_filter_new"},
        {label: "最大", icon: "file_filter_big"}, {label: "Z-A", icon: "file_filter_za"},
        {label: "最旧", icon: "file_filter_old"}, {label: "最小", icon: "file_filter_small"}
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            Text {
                text: qsTr("选择封面")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "coverPickerTarget"
                Layout.fillWidth: true
                text: "「" + root.targetName + "」"
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
            }
            AbstractButton {
                id: closeButton
                objectName: "coverPickerClose"
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: 12; color: Colors.textSecondary } }
                background: Rectangle { color: "transparent"; radius: 4; border.width: closeButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                onClicked: root.cancelled()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10
            PickerSearchField {
                objectName: "coverPickerSearch"
                Layout.fillWidth: true
                text: model_.search
                placeholder: qsTr("搜索图片")
                onEdited: (text) => model_.search = text
            }
            PickerMoreButton {
                objectName: "coverPickerMore"
                marked: model_.customSort
                panelWidth: 320
                Column {
                    width: 320 - 32
                    Text { text: qsTr("视图设置"); color: Colors.textSecondaryReadable; font.weight: Font.Medium; FontScaled.size: 12 }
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
                                grid: root.gridMode
                                onChosen: (grid) => root.gridMode = grid
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: 25
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Colors.divider }
                    }
                    Text { text: qsTr("排序"); color: Colors.textSecondaryReadable; font.weight: Font.Medium; FontScaled.size: 12 }
                    Item { width: 1; height: 10 }
                    Grid {
                        id: sortGrid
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
                                width: (sortGrid.width - 16) / 3
                                label: modelData.label
                                iconName: modelData.icon
                                active: model_.sortIndex === index
                                onClicked: model_.sortIndex = index
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }

        PickerCrumbs {
            objectName: "coverPickerPath"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            implicitHeight: 26 + 16
            visible: model_.search.length === 0
            steps: model_.crumbs
            onOpened_: (id) => {
                root.selectedId = ""
                model_.open(id)
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        CoverPickerContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            picker: model_
            gridMode: root.gridMode
            selectedId: root.selectedId
            onActivated: (entry) => root.activate(entry)
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "coverPickerCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "coverPickerConfirm"
                title: "设为封面"
                primary: true
                enabled: root.selectedId.length > 0
                opacity: enabled ? 1 : 0.5
                onClicked: root.picked(root.selectedId)
            }
        }
    }

    PickerAlert {
        message: model_.errorMessage
        onDismissed: model_.clearError()
    }
}
