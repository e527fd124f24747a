import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The person picker of both media libraries (ListenPersonPicker and WatchPersonPicker are its
// names there): the sheet in which the related people of an entry are chosen, by role.
// The header, the chosen people, the search, the recents, the roles on the left, the people of
// the listed role under the gender chips and the order toggle, the letter bar, and the footer;
// the input dialog lies over all of it. It answers the chosen people ([{categoryId, name}]) from
// the confirm button; the close button and Esc cancel. Its rules are MediaPersonPickerState's.
Rectangle {
    id: root

    required property MediaPersonPickerViewModel model
    readonly property MediaPersonPickerState state_: pickerState

    signal answered(var answer)
    signal cancelled()

    objectName: "mediaPersonPicker"
    implicitWidth: 760
    implicitHeight: 660
    color: Colors.surface
    Accessible.role: Accessible.Dialog
    Accessible.name: pickerState.title

    MediaPersonPickerState {
        id: pickerState
        model: root.model
        view: root
    }
    // Every showing loads the roles and people afresh.
    Component.onCompleted: root.model.startLoad()
    Keys.onReturnPressed: if (!pickerState.dialogOpen) root.answered(pickerState.confirmSelection())
    Keys.onEnterPressed: if (!pickerState.dialogOpen) root.answered(pickerState.confirmSelection())

    readonly property var genders: ["全部", "男", "女", "未知"]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MediaPickerHeader {
            title: pickerState.title
            onClosed: root.cancelled()
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        MediaPickerChosenStrip {
            objectName: "personChosenStrip"
            chips: pickerState.chosenChips
            empty: root.model.selectedCount === 0
            onRemoved: (key) => root.model.toggle(key)
        }
        MediaPickerSearchBox {
            objectName: "personSearch"
            text: root.model.search
            placeholder: "搜索相关人"
            onEdited: (text) => root.model.search = text
        }
        MediaPickerRecents {
            objectName: "personRecents"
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
                        text: qsTr("角色")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { Layout.fillWidth: true }
                    MediaPickerAddButton {
                        objectName: "personAddRole"
                        title: "添加角色"
                        onClicked: pickerState.openAddRole()
                    }
                }
                ListView {
                    objectName: "personRoles"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    model: pickerState.roleRows
                    // qmllint disable unqualified
                    delegate: MediaPickerColumnRow {
                        id: roleRow
                        required property var modelData
                        required property int index
                        objectName: "personRole_" + index
                        title: qsTr(modelData.name)
                        active: modelData.active
                        menuEntries: modelData.role === undefined ? []
                            : [{title: "重命名角色", destructive: false}, {title: "删除角色", destructive: true}]
                        onClicked: pickerState.chooseRole(modelData.role)
                        onMenuTriggered: (entry) => entry === 0 ? pickerState.openRenameRole(modelData.role, modelData.name)
                                                                : pickerState.requestDeleteRole(modelData.role, modelData.name)
                    }
                    // qmllint enable unqualified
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
                    spacing: 12
                    Text {
                        text: qsTr("相关人")
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // The gender chips take the room the buttons leave and wrap in it, so the
                    // buttons and the letter bar stay inside the sheet at any text size.
                    Flow {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 40
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 12
                        Repeater {
                            model: root.genders
                            // qmllint disable deferred-property-id unqualified
                            delegate: PlainRadioRow {
                                id: genderChip
                                required property string modelData
                                readonly property bool chosen: modelData === "全部" ? pickerState.gender === ""
                                                                                    : pickerState.gender === modelData
                                objectName: "personGender_" + modelData
                                implicitWidth: genderText.implicitWidth + 4
                                implicitHeight: genderText.implicitHeight + 4
                                Accessible.role: Accessible.RadioButton
                                Accessible.checkable: true
                                checked: genderChip.chosen
                                Accessible.checked: genderChip.chosen
                                Accessible.name: qsTr(genderChip.modelData)
                                background: Rectangle { color: "transparent"; radius: 3; border.width: genderChip.visualFocus ? 1 : 0; border.color: Colors.accentMuted }
                                contentItem: Text {
                                    id: genderText
                                    text: qsTr(genderChip.modelData)
                                    horizontalAlignment: Text.AlignHCenter
                                    color: genderChip.chosen ? Colors.accentText : Colors.textSecondaryReadable
                                    font.weight: genderChip.chosen ? Font.Medium : Font.Normal
                                    FontScaled.size: 12
                                }
                                onClicked: pickerState.chooseGender(genderChip.modelData)
                            }
                            // qmllint enable deferred-property-id unqualified
                        }
                    }
                    MediaPickerAddButton {
                        objectName: "personAddPerson"
                        title: "添加相关人"
                        enabled: pickerState.canAddPerson
                        onClicked: pickerState.openAddPerson()
                    }
                    AbstractButton {
                        id: order
                        objectName: "personOrder"
                        implicitWidth: orderRow.implicitWidth + 16
                        implicitHeight: 26
                        Accessible.role: Accessible.Button
                        Accessible.name: pickerState.orderTitle
                        background: Rectangle {
                            radius: 6
                            color: "transparent"
                            border.width: order.visualFocus ? 2 : 1
                            border.color: order.visualFocus ? Colors.accentMuted : Colors.border
                        }
                        contentItem: Item { // qmllint disable deferred-property-id
                            Row {
                                id: orderRow
                                anchors.centerIn: parent
                                spacing: 3
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: pickerState.orderTitle
                                    color: Colors.textSecondaryReadable
                                    FontScaled.size: 12
                                }
                                SystemSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: root.model.ascending ? "arrow.up" : "arrow.down"
                                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                                    color: Colors.textSecondary
                                }
                            }
                        }
                        onClicked: pickerState.flipOrder()
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    MediaPickerGrid {
                        id: peopleGrid
                        objectName: "personGrid"
                        anchors.fill: parent
                        model: pickerState.visiblePersons
                        // qmllint disable unqualified
                        delegate: MediaPickerGridChip {
                            id: personChip
                            required property var modelData
                            objectName: "personChip_" + modelData.key
                            width: peopleGrid.chipWidth
                            caption: modelData.name
                            chosen: modelData.chosen
                            menuEntries: [{title: "重命名相关人", destructive: false}, {title: "删除相关人", destructive: true}]
                            onClicked: root.model.toggle(modelData.key)
                            onMenuTriggered: (entry) => entry === 0
                                ? pickerState.openRenamePerson(modelData.categoryId, modelData.name)
                                : pickerState.requestDeletePerson(modelData.key, modelData.categoryId, modelData.name)
                        }
                        // qmllint enable unqualified
                    }
                    Text {
                        objectName: "personEmpty"
                        x: 20
                        y: 20
                        width: parent.width - 40
                        visible: text.length > 0
                        text: pickerState.emptyText
                        wrapMode: Text.Wrap
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Flickable {
                id: letterFlick
                objectName: "personLetters"
                // Wider than 24 only for a longer first entry ("Top" in English).
                Layout.preferredWidth: Math.max(24, letterColumn.implicitWidth + 4)
                Layout.fillHeight: true
                clip: true
                contentHeight: letterColumn.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: letterColumn
                    y: 8
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: pickerState.letters
                        // qmllint disable unqualified
                        delegate: PlainRadioRow {
                            id: letterButton
                            required property string modelData
                            readonly property bool chosen: modelData === "热" ? pickerState.letter === ""
                                                                              : pickerState.letter === modelData
                            objectName: "personLetter_" + modelData
                            x: (letterColumn.width - width) / 2
                            // A letter reached by Tab scrolls into view.
                            onActiveFocusChanged: if (activeFocus) letterFlick.contentY = Math.max(0, Math.min(y + letterColumn.y - 8, letterFlick.contentHeight - letterFlick.height))
                            implicitWidth: Math.max(18, contentItem.implicitWidth + 2)
                            implicitHeight: Math.max(15, contentItem.implicitHeight)
                            Accessible.role: Accessible.RadioButton
                            Accessible.checkable: true
                            checked: letterButton.chosen
                            Accessible.checked: letterButton.chosen
                            Accessible.name: qsTr(letterButton.modelData)
                            background: Rectangle { color: "transparent"; radius: 3; border.width: letterButton.visualFocus ? 1 : 0; border.color: Colors.accentMuted }
                            contentItem: Text {
                                text: qsTr(letterButton.modelData)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: letterButton.chosen ? Colors.accentText : Colors.textTertiaryReadable
                                font.weight: letterButton.chosen ? Font.Bold : Font.Normal
                                FontScaled.size: 10
                            }
                            onClicked: pickerState.chooseLetter(letterButton.modelData)
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        MediaPickerFooter {
            hint: "右键角色 / 相关人可重命名、删除 · 先选角色再加相关人"
            confirmTitle: pickerState.confirmTitle
            canClear: pickerState.canClear
            onClearRequested: root.model.clearSelection()
            onConfirmed: root.answered(pickerState.confirmSelection())
        }
    }

    MediaPickerInputDialog {
        objectName: "personDialog"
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
