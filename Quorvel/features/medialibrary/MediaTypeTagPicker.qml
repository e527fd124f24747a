import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The type tag picker of both media libraries (ListenTypeTagPicker and WatchTypeTagPicker are its
// names there): the sheet in which an entry's type tags are chosen from the library's
// two-level tree. The header, the chosen tags, the category search, the recents, the types on
// the left and the listed type's categories (after "不选分类", the type itself), and the footer;
// the input dialog lies over all of it. It answers the chosen ids from the confirm button; the
// close button and Esc cancel. Its rules are MediaTypeTagPickerState's.
Rectangle {
    id: root

    required property MediaTypePickerViewModel model
    readonly property MediaTypeTagPickerState state_: pickerState

    signal answered(var answer)
    signal cancelled()

    objectName: "mediaTypeTagPicker"
    implicitWidth: 760
    implicitHeight: 660
    color: Colors.surface
    Accessible.role: Accessible.Dialog
    Accessible.name: pickerState.title

    MediaTypeTagPickerState {
        id: pickerState
        model: root.model
        view: root
    }
    // Every showing loads the tree afresh.
    Component.onCompleted: root.model.startLoad()
    Keys.onReturnPressed: if (!pickerState.dialogOpen) root.answered(pickerState.confirmSelection())
    Keys.onEnterPressed: if (!pickerState.dialogOpen) root.answered(pickerState.confirmSelection())

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MediaPickerHeader {
            title: pickerState.title
            onClosed: root.cancelled()
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        MediaPickerChosenStrip {
            objectName: "typeChosenStrip"
            chips: pickerState.chosenChips
            empty: root.model.selectedCount === 0
            onRemoved: (key) => root.model.toggle(key)
        }
        MediaPickerSearchBox {
            objectName: "typeSearch"
            text: root.model.search
            placeholder: "搜索分类"
            passesReturn: true
            onEdited: (text) => root.model.search = text
        }
        MediaPickerRecents {
            objectName: "typeRecents"
            chips: pickerState.recentChips
            onToggled: (key) => root.model.toggle(key)
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ColumnLayout {
                Layout.preferredWidth: 200
                Layout.fillWidth: false
                Layout.fillHeight: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    Text {
                        text: qsTr("类型")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { Layout.fillWidth: true }
                    MediaPickerAddButton {
                        objectName: "typeAddType"
                        title: "添加类型"
                        onClicked: pickerState.openAddType()
                    }
                }
                ListView {
                    objectName: "typeRows"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    model: pickerState.typeRows
                    // qmllint disable unqualified
                    delegate: MediaPickerColumnRow {
                        required property var modelData
                        required property int index
                        objectName: "typeRow_" + index
                        title: modelData.name
                        active: modelData.active
                        menuEntries: [{title: "重命名类型", destructive: false}, {title: "删除类型", destructive: true}]
                        onClicked: pickerState.chooseType(modelData.id)
                        onMenuTriggered: (entry) => entry === 0 ? pickerState.startRename(modelData.id, modelData.name)
                                                                : pickerState.requestDeleteRoot(modelData.id, modelData.name)
                    }
                    // qmllint enable unqualified
                    footer: Text {
                        objectName: "typeNoTypes"
                        width: ListView.view ? ListView.view.width : 200
                        visible: pickerState.showsNoTypes // qmllint disable unqualified
                        height: visible ? implicitHeight + 32 : 0
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 16
                        text: qsTr("暂无类型，点右上「添加类型」")
                        wrapMode: Text.Wrap
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Colors.divider }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    Text {
                        text: qsTr("分类")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { Layout.fillWidth: true }
                    MediaPickerAddButton {
                        objectName: "typeAddCategory"
                        title: "添加分类"
                        enabled: pickerState.hasActiveType
                        onClicked: pickerState.openAddCategory()
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Text {
                        objectName: "typeChooseFirst"
                        x: 20
                        y: 20
                        width: parent.width - 40
                        visible: !pickerState.hasActiveType
                        text: qsTr("请先在左侧选择类型")
                        wrapMode: Text.Wrap
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    MediaPickerGrid {
                        id: categoryGrid
                        objectName: "typeGrid"
                        anchors.fill: parent
                        visible: pickerState.hasActiveType
                        model: pickerState.gridCells
                        // qmllint disable unqualified
                        delegate: MediaPickerGridChip {
                            required property var modelData
                            required property int index
                            objectName: "typeChip_" + index
                            width: categoryGrid.chipWidth
                            caption: qsTr(modelData.caption)
                            chosen: modelData.chosen
                            menuEntries: modelData.isType ? []
                                : [{title: "重命名分类", destructive: false}, {title: "删除分类", destructive: true}]
                            onClicked: root.model.toggle(modelData.id)
                            onMenuTriggered: (entry) => entry === 0
                                ? pickerState.startRename(modelData.id, modelData.caption)
                                : pickerState.requestDeleteCategory(modelData.id, modelData.caption)
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        MediaPickerFooter {
            hint: "右键类型 / 分类可重命名、删除"
            confirmTitle: pickerState.confirmTitle
            canClear: pickerState.canClear
            onClearRequested: root.model.clearSelection()
            onConfirmed: root.answered(pickerState.confirmSelection())
        }
    }

    MediaPickerInputDialog {
        objectName: "typeDialog"
        open: pickerState.dialogOpen
        title: pickerState.dialogTitle
        placeholder: pickerState.dialogPlaceholder
        confirmTitle: pickerState.dialogConfirmTitle
        text: pickerState.dialogText
        confirmEnabled: pickerState.dialogConfirmEnabled
        onEdited: (text) => pickerState.dialogText = text
        onCleared: pickerState.clearDialogText()
        onCancelled: pickerState.closeDialog()
        onConfirmed: pickerState.confirmDialog()
    }
}
