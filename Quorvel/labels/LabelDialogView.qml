import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LabelDialogView`, plain: the account's labels to put on the chosen files, or a new label
// (in red) made with them. It starts with nothing picked and an empty name.
FileSheet {
    id: root

    required property FilesHostedSheets view

    objectName: "labelDialog"
    title: qsTr("标签")
    primaryEnabled: root.view.hasPickedLabels
    open_: root.view.showsLabelDialog
    onOpen_Changed: if (root.open_) newName.text = ""
    onAccepted: root.view.applyLabelChoices()
    onClosed_: root.view.closeLabelDialog()

    Text {
        width: parent.width
        text: root.view.sheetItemNames
        maximumLineCount: 3
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        color: Colors.textSecondary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flow {
        width: parent.width
        spacing: 6

        // qmllint disable unqualified
        Repeater {
            model: root.view.labelChoices

            AbstractButton {
                id: chip
                required property var modelData
                objectName: "labelChoice_" + chip.modelData.name
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                implicitWidth: chip.implicitContentWidth + chip.leftPadding + chip.rightPadding
                implicitHeight: chip.implicitContentHeight + chip.topPadding + chip.bottomPadding
                checkable: true
                checked: chip.modelData.picked
                Accessible.role: Accessible.CheckBox
                Accessible.name: chip.modelData.name
                Accessible.checked: chip.checked
                onClicked: root.view.toggleLabelChoice(chip.modelData.id)

                background: Rectangle {
                    radius: height / 2
                    color: chip.modelData.picked ? Colors.accentTint : "transparent"
                    border.width: chip.visualFocus ? 2 : 1
                    border.color: chip.modelData.picked || chip.visualFocus ? Colors.accent : Colors.border
                }
                contentItem: Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: chip.modelData.color.length > 0 ? chip.modelData.color : Colors.textTertiary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.name
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
    Row {
        width: parent.width
        spacing: 8

        TextField {
            id: newName
            objectName: "newLabelName"
            width: parent.width - createButton.width - parent.spacing
            placeholderText: qsTr("新建标签")
            color: Colors.textPrimary
            placeholderTextColor: Colors.textTertiary
            FontScaled.size: 13
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("新建标签")
            onAccepted: root.view.createLabelForTargets(newName.text)
            background: Rectangle {
                radius: 6
                color: Colors.surface
                border.width: 1
                border.color: newName.activeFocus ? Colors.accent : Colors.border
            }
        }
        Button {
            id: createButton
            objectName: "createLabelButton"
            text: qsTr("创建")
            enabled: newName.text.trim().length > 0
            Accessible.name: text
            onClicked: root.view.createLabelForTargets(newName.text)
            contentItem: Text {
                text: createButton.text
                color: createButton.enabled ? Colors.accent : Colors.textTertiary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 13
            }
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: createButton.visualFocus ? 2 : 1
                border.color: createButton.visualFocus ? Colors.accent : Colors.border
            }
        }
    }
}
