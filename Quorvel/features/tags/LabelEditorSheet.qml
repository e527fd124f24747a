import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `LabelEditorSheet`: the name (15 characters at most) and colour of a new or existing label,
// 360 wide. It shows while the presenter's `editor` is set; "确定" (Return) hands the values
// over, "取消" and Esc close it through the editor.
Popup {
    id: root

    // The open editor (none while closed).
    property LabelEditorModel editor: null

    objectName: "labelEditorSheet"
    anchors.centerIn: parent
    width: 360
    padding: 20
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // Shown while the state holds; every way of closing clears it.
    readonly property bool shows: root.editor !== null
    onShowsChanged: root.shows ? root.open() : root.close()
    Component.onCompleted: if (root.shows) root.open()
    onClosed: if (root.shows) root.editor.cancel()
    onOpened: nameField.forceActiveFocus()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    // The content's ids make the assignment immediate, which a sheet made once per page can take.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 16
        Keys.onReturnPressed: if (root.editor !== null) root.editor.confirm()
        Keys.onEnterPressed: if (root.editor !== null) root.editor.confirm()

        Text {
            objectName: "labelEditorTitle"
            text: root.editor !== null ? root.editor.title : ""
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TextField {
            id: nameField
            objectName: "labelEditorName"
            Layout.fillWidth: true
            text: root.editor !== null ? root.editor.name : ""
            placeholderText: qsTr("输入标签名称（最多15字）")
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("输入标签名称（最多15字）")
            onTextEdited: if (root.editor !== null) root.editor.name = nameField.text
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: Colors.surface
                border.width: nameField.activeFocus ? 2 : 1
                border.color: nameField.activeFocus ? Colors.accentMuted : Colors.border
            }
        }
        Row {
            objectName: "labelEditorColors"
            spacing: 8 - 2 * 4

            // qmllint disable unqualified
            Repeater {
                model: root.editor !== null ? root.editor.colorOptions : []

                LabelSwatch {
                    required property var modelData
                    option: modelData
                    diameter: 24
                    chosen: root.editor !== null && root.editor.color === modelData.value
                    onClicked: root.editor.color = modelData.value
                }
            }
            // qmllint enable unqualified
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            PCModalButton {
                objectName: "labelEditorCancel"
                title: "取消"
                onClicked: root.editor.cancel()
            }
            PCModalButton {
                objectName: "labelEditorConfirm"
                title: "确定"
                primary: true
                enabled: root.editor !== null && root.editor.confirmEnabled
                onClicked: root.editor.confirm()
            }
        }
    }
    // qmllint enable deferred-property-id
}
