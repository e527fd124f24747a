import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `LabelDialogView`: labels for the chosen files, 420 by 480. The single file's own labels can
// be taken off one by one; the account's other labels are offered to pick (the name field
// narrows them); a typed name makes a new label in the chosen colour with the picks. It shows
// while the presenter's `dialog` is set; every way of closing it tells `closed_`.
Popup {
    id: root

    // The open dialog's state (none while closed).
    property LabelDialogModel dialog: null

    signal closed_()

    objectName: "labelDialog"
    anchors.centerIn: parent
    width: 420
    height: 480
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.dialog !== null
    onClosed: root.closed_()
    onOpened: nameField.forceActiveFocus()

    background: Rectangle {
        radius: 12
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
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Colors.divider
    }

    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        // Return anywhere is the confirm button, the dialog's default action.
        Keys.onReturnPressed: if (root.dialog !== null && root.dialog.confirmEnabled) root.dialog.submit()
        Keys.onEnterPressed: if (root.dialog !== null && root.dialog.confirmEnabled) root.dialog.submit()

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16

            Text {
                objectName: "labelDialogTitle"
                Layout.fillWidth: true
                text: root.dialog !== null ? root.dialog.title : ""
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: close
                objectName: "labelDialogClose"
                implicitWidth: 20
                implicitHeight: 20
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: close.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Divider {}
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                x: 20
                y: 20
                width: scroll.availableWidth - 40
                spacing: 16

                // Current labels of the single file
                ColumnLayout {
                    visible: root.dialog !== null && root.dialog.showsCurrentLabels
                    Layout.fillWidth: true
                    spacing: 8

                    SectionTitle { text: qsTr("当前标签") }
                    FlowLayout {
                        objectName: "labelDialogCurrent"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        spacing: 6

                        // qmllint disable unqualified
                        Repeater {
                            model: root.dialog !== null ? root.dialog.currentLabels : []

                            LabelChip {
                                required property var modelData
                                objectName: "labelCurrent_" + modelData.name
                                label: modelData
                                removable: true
                                onRemoved: root.dialog.removeCurrentLabel(modelData.id)
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                // New label: its name (which also narrows the labels offered) and colour
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    SectionTitle { text: qsTr("新建标签") }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 36
                        radius: 8
                        color: Colors.cardBackground
                        border.width: 1
                        border.color: nameField.activeFocus ? Colors.accent : Colors.border

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8

                            TextField {
                                id: nameField
                                objectName: "labelDialogName"
                                Layout.fillWidth: true
                                text: root.dialog !== null ? root.dialog.newName : ""
                                placeholderText: qsTr("输入标签名称")
                                placeholderTextColor: Colors.textTertiaryReadable
                                color: Colors.textPrimary
                                background: null
                                leftPadding: 0
                                rightPadding: 0
                                FontScaled.size: 13
                                Accessible.role: Accessible.EditableText
                                Accessible.name: qsTr("输入标签名称")
                                onTextEdited: root.dialog.newName = nameField.text
                                onAccepted: root.dialog.submit()
                            }
                            AbstractButton {
                                id: clearName
                                objectName: "labelDialogClearName"
                                visible: nameField.text.length > 0
                                implicitWidth: AppFontScale.scaledSize(14, AppFontScale.level)
                                implicitHeight: implicitWidth
                                hoverEnabled: true
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("清空")
                                onClicked: {
                                    root.dialog.newName = ""
                                    nameField.forceActiveFocus()
                                }
                                background: Rectangle {
                                    radius: width / 2
                                    color: "transparent"
                                    border.width: clearName.visualFocus ? 1 : 0
                                    border.color: Colors.accent
                                }
                                contentItem: SystemSymbol {
                                    name: "xmark.circle.fill"
                                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                                    color: clearName.hovered ? Colors.textSecondary : Colors.textTertiary
                                }
                                AppHelp {
                                    text: qsTr("清空")
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 8

                        // qmllint disable unqualified
                        Repeater {
                            model: root.dialog !== null ? root.dialog.colorOptions : []

                            LabelSwatch {
                                required property var modelData
                                option: modelData
                                chosen: root.dialog !== null && root.dialog.newColor === modelData.value
                                onClicked: root.dialog.newColor = modelData.value
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                // The labels offered to pick
                Divider {
                    visible: offer.shownCount > 0
                }
                ColumnLayout {
                    visible: offer.shownCount > 0
                    Layout.fillWidth: true
                    spacing: 8

                    SectionTitle {
                        objectName: "labelDialogCandidateTitle"
                        text: root.dialog !== null ? root.dialog.candidateTitle : ""
                    }
                    FlowLayout {
                        objectName: "labelDialogCandidates"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        spacing: 6

                        // qmllint disable unqualified
                        Repeater {
                            id: candidates
                            // The chips the name filters out are hidden, not made again.
                            model: LabelCandidatesModel {
                                id: offer
                                dialog: root.dialog
                            }

                            // A light chip (a dialog may offer hundreds): a capsule that
                            // toggles its pick by pointer, Space or its accessible action.
                            Rectangle {
                                id: pick
                                required property string labelId
                                required property string name
                                required property string labelColor
                                required property bool shown
                                readonly property var chip: FilesControls.chipColors(pick.labelColor, pick.Colors.scheme)
                                readonly property bool picked: root.dialog !== null && root.dialog.pickedIds.indexOf(pick.labelId) >= 0
                                function toggle() { root.dialog.togglePick(pick.labelId) }
                                objectName: "labelChoice_" + pick.name
                                visible: pick.shown
                                implicitWidth: pickRow.implicitWidth + 2 * 10
                                implicitHeight: pickRow.implicitHeight + 2 * 5
                                radius: height / 2
                                color: pick.chip.fill
                                border.width: pick.picked || pick.activeFocus ? 2 : 1
                                border.color: pick.picked ? Colors.accent : (pick.activeFocus ? Colors.accentMuted : pick.chip.border)
                                activeFocusOnTab: true
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: pick.name
                                Accessible.checkable: true
                                Accessible.checked: pick.picked
                                Accessible.onPressAction: pick.toggle()
                                Accessible.onToggleAction: pick.toggle()
                                Keys.onSpacePressed: pick.toggle()

                                // Takes the press, so that nothing under the dialog gets it.
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: pick.toggle()
                                }
                                Row {
                                    id: pickRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Loader {
                                        active: pick.picked
                                        visible: pick.picked
                                        anchors.verticalCenter: parent.verticalCenter
                                        sourceComponent: SystemSymbol {
                                            name: "checkmark"
                                            size: AppFontScale.scaledSize(9, AppFontScale.level)
                                            color: pick.chip.text
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: pick.name
                                        textFormat: Text.PlainText
                                        color: pick.chip.text
                                        FontScaled.size: 12
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                Item {
                    implicitHeight: 4
                }
            }
        }
        Divider {}
        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10

            Text {
                objectName: "labelDialogPicked"
                visible: text.length > 0
                text: root.dialog !== null ? root.dialog.pickedText : ""
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "labelDialogCancel"
                title: "取消"
                activeFocusOnTab: true
                onClicked: root.close()
            }
            PCModalButton {
                objectName: "labelDialogConfirm"
                title: root.dialog !== null && root.dialog.submitting ? "处理中…" : "确定"
                primary: true
                activeFocusOnTab: true
                enabled: root.dialog !== null && root.dialog.confirmEnabled
                onClicked: root.dialog.submit()
            }
        }
    }
    // qmllint enable deferred-property-id
}
