import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The edit sheet's extra-information fields, each typed or chosen from its common values, side
// by side in equal shares of the row. A Row rather than a RowLayout: a layout arranges the
// fields a Repeater has remade only at its next polish, and fails on them when resized before it.
Row {
    id: root

    required property MediaEditSheetState sheet

    // The width of cell `column` of a row of `columns` equal cells that share `total` with
    // `spacing` between them, each edge at the whole pixel nearest to where it falls, as a layout
    // would share it.
    function cellWidth(total, columns, spacing, column) {
        const size = (total - (columns - 1) * spacing) / columns
        const start = column * (size + spacing)
        return Math.round(start + size) - Math.round(start)
    }

    Layout.fillWidth: true
    spacing: 14
    Repeater {
        id: fields
        model: root.sheet.extraCount
        // qmllint disable unqualified
        ColumnLayout {
            id: extraField
            required property int index
            readonly property var cell: root.sheet.extraFields[index]
            property bool showList: false
            width: root.cellWidth(root.width, fields.count, root.spacing, index)
            spacing: 6
            MediaEditFieldLabel { title: extraField.cell.label }
            MediaEditFieldBox {
                id: extraBox
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 0
                    TextField {
                        objectName: "mediaEditExtra-" + extraField.cell.kind
                        Layout.fillWidth: true
                        padding: 0
                        text: extraField.cell.value
                        placeholderText: qsTr(extraField.cell.placeholder)
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        background: Item {}
                        FontScaled.size: 14
                        Accessible.name: qsTr(extraField.cell.label)
                        onTextEdited: root.sheet.setExtraTyped(extraField.cell.kind, text)
                    }
                    AbstractButton {
                        id: extraChevron
                        objectName: "mediaEditExtraMenu-" + extraField.cell.kind
                        implicitWidth: 28
                        implicitHeight: 38
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("%1常用值").arg(qsTr(extraField.cell.label))
                        onClicked: extraField.showList = !extraField.showList
                        background: Rectangle { color: "transparent"; radius: 4; border.width: extraChevron.visualFocus ? 2 : 0; border.color: Colors.accent }
                        contentItem: Item {
                            ClientIcon { anchors.centerIn: parent; asset: "client_arrow_down"; size: 14; color: Colors.textTertiary; rotation: extraField.showList ? 180 : 0 }
                        }
                        AppHelp { text: qsTr("常用值") }
                    }
                }
                Popup {
                    objectName: "mediaEditExtraPopup-" + extraField.cell.kind
                    y: extraBox.height + 6
                    width: 340
                    padding: 14
                    visible: extraField.showList
                    margins: 8
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    focus: true
                    onClosed: extraField.showList = false
                    background: Rectangle { color: Colors.surface; radius: 10; border.width: 1; border.color: Colors.border }
                    contentItem: ColumnLayout {
                        objectName: "mediaEditExtraList-" + extraField.cell.kind
                        spacing: 10
                        Text { text: qsTr("%1常用值").arg(qsTr(extraField.cell.label)); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: extraField.cell.options
                                MediaEditOptionChip {
                                    required property var modelData
                                    title: modelData.name
                                    chosen: extraField.cell.key === modelData.id
                                    onClicked: {
                                        extraField.showList = false
                                        root.sheet.chooseCommonValue(extraField.cell.kind, modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
