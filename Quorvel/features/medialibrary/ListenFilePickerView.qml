import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ListenFilePickerView`: the cloud-file picker, shown as a sheet by its opener over a model it
// made for the mode (several audio files, one image, one subtitle file). Header with the title
// and the count, the search field and "更多" (view mode and sort), the path, the folder or the
// hits as a grid or a list, and "取消" beside the confirm button. It answers the chosen files;
// the close button, "取消" and Esc cancel. Its window state is ListenFilePickerState's.
Rectangle {
    id: root

    required property ListenFilePickerViewModel model
    required property string title
    readonly property ListenFilePickerState state_: pickerState

    signal answered(var answer)
    signal cancelled()

    objectName: "listenFilePicker"
    implicitWidth: 560
    implicitHeight: 560
    radius: 12
    color: Colors.surface

    ListenFilePickerState {
        id: pickerState
        model: root.model
    }
    // Every showing opens at the root.
    Component.onCompleted: root.model.open("0")

    readonly property var sortOptions: [
        {label: "A-Z", icon: "file_filter_az"}, {label: "最新", icon: "file_filter_new"},
        {label: "最大", icon: "file_filter_big"}, {label: "Z-A", icon: "file_filter_za"},
        {label: "最旧", icon: "file_filter_old"}, {label: "最小", icon: "file_filter_small"}
    ]
    readonly property bool marking: root.model.search.trim().length > 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            spacing: 8
            Text {
                text: qsTr(root.title)
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "listenPickerCount"
                visible: pickerState.countText.length > 0
                text: pickerState.countText
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: closeButton
                objectName: "listenPickerClose"
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.textSecondary } }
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
                id: searchField
                objectName: "listenPickerSearch"
                Layout.fillWidth: true
                text: root.model.search
                placeholder: pickerState.searchPlaceholder
                onEdited: (text) => root.model.search = text
            }
            PickerMoreButton {
                objectName: "listenPickerMore"
                marked: root.model.customSort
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
                                objectName: "listenPickerViewMode"
                                grid: pickerState.grid
                                onChosen: (grid) => pickerState.grid = grid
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
                                objectName: "listenPickerSort_" + index
                                width: (sortGrid.width - 16) / 3
                                label: modelData.label
                                iconName: modelData.icon
                                active: root.model.sortIndex === index
                                onClicked: root.model.sortIndex = index
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }

        PickerCrumbs {
            objectName: "listenPickerPath"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            implicitHeight: 26 + 16
            visible: root.model.search.length === 0
            steps: root.model.crumbs
            onOpened_: (id) => pickerState.navigate(id, false)
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        ListenFilePickerContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.model
            pickerState: pickerState
            marking: root.marking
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
                objectName: "listenPickerCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "listenPickerConfirm"
                title: pickerState.confirmTitle
                primary: true
                enabled: pickerState.selectedCount > 0
                opacity: enabled ? 1 : 0.5
                onClicked: root.answered(pickerState.chosenValue())
            }
        }
    }

    PickerAlert {
        message: root.model.errorMessage
        onDismissed: root.model.clearError()
    }
}
