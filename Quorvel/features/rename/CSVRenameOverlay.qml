import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CSVRenameOverlay`: the panel of the CSV rule over the dialog: every file with its current
// and resulting name, the template to fill in, and the import of the filled-in table (which
// the model uploads and attaches to the rule). Every way of closing only hides the panel.
Item {
    id: root

    required property BatchRenameViewModel model

    function close() { root.model.showsCSVDialog = false }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.35)
        MouseArea {
            anchors.fill: parent
        }
    }
    ModalShadow {
        target: panel
    }
    Rectangle {
        id: panel
        objectName: "csvPanel"
        anchors.centerIn: parent
        width: 880
        height: 560
        radius: 12
        color: Colors.surface
        clip: true

        Column {
            anchors.fill: parent

            Column {
                id: header
                x: 20
                width: parent.width - 40
                topPadding: 16
                bottomPadding: 16
                spacing: 6

                Item {
                    width: parent.width
                    height: Math.max(title.implicitHeight, closeButton.implicitHeight)

                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            id: title
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("基于CSV文件重命名")
                            color: Colors.textPrimary
                            font.weight: Font.DemiBold
                            FontScaled.size: 13
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        BusyIndicator {
                            objectName: "csvSpinner"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.model.isCSVUploading
                            running: visible
                            implicitWidth: 16
                            implicitHeight: 16
                            padding: 0
                        }
                    }
                    AbstractButton {
                        id: closeButton
                        objectName: "csvCloseButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("关闭")
                        onClicked: root.close()
                        background: Rectangle {
                            color: "transparent"
                            border.width: closeButton.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: SystemSymbol {
                            name: "xmark"
                            size: 14
                            color: Colors.iconSecondary
                        }
                    }
                }
                Text {
                    text: qsTr("新名称为空时，文件名将保持不变")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Rectangle { width: parent.width; height: 1; color: Colors.divider }
            Rectangle {
                id: headings
                width: parent.width
                height: headingRow.implicitHeight + 2 * 10
                color: Colors.cardBackground

                Row {
                    id: headingRow
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40
                    spacing: 12
                    readonly property real share: (width - 44 - 2 * spacing) / 2

                    Repeater {
                        model: [{ title: "序号", wide: false }, { title: "当前名称", wide: true }, { title: "新的名称", wide: true }]
                        Text {
                            required property var modelData
                            width: modelData.wide ? headingRow.share : 44
                            text: qsTr(modelData.title)
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 10
                            Accessible.role: Accessible.ColumnHeader
                            Accessible.name: text
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Colors.divider }
            ListView {
                id: table
                objectName: "csvTable"
                width: parent.width
                height: panel.height - y - footer.height - 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.rowsModel
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                // qmllint disable unqualified
                delegate: Rectangle {
                    id: line
                    required property int index
                    required property string name
                    required property string csvNewName
                    required property string problem
                    width: table.width
                    height: cells.implicitHeight + 2 * 11
                    color: index % 2 === 1 ? Qt.rgba(Colors.cardBackground.r, Colors.cardBackground.g, Colors.cardBackground.b, 0.5) : "transparent"
                    Accessible.role: Accessible.Row
                    Accessible.name: line.name

                    Row {
                        id: cells
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 40
                        spacing: 12
                        readonly property real share: (width - 44 - 2 * spacing) / 2

                        Text {
                            width: 44
                            text: (line.index + 1) + "."
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 12
                        }
                        Text {
                            width: cells.share
                            text: line.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: Colors.textPrimary
                            FontScaled.size: 12
                        }
                        Text {
                            objectName: "csvNewName"
                            width: cells.share
                            text: line.csvNewName.length > 0 ? line.csvNewName : "—"
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: line.problem.length > 0 ? Colors.dangerText
                                   : line.csvNewName.length > 0 ? Colors.accentText : Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: line.problem.length > 0 ? line.csvNewName + " " + line.problem : text
                        }
                    }
                }
                // qmllint enable unqualified
            }
            Rectangle { width: parent.width; height: 1; color: Colors.divider }
            Item {
                id: footer
                width: parent.width
                height: footerRow.implicitHeight + 2 * 12

                Row {
                    id: footerRow
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    RenameButton {
                        objectName: "csvImportButton"
                        anchors.verticalCenter: parent.verticalCenter
                        title: "导入CSV文件"
                        symbol: "square.and.arrow.down"
                        kind: "prominent"
                        fontSize: 12
                        enabled: !root.model.isCSVUploading
                        onClicked: root.model.chooseCSVFile()
                    }
                    RenameButton {
                        objectName: "csvTemplateButton"
                        anchors.verticalCenter: parent.verticalCenter
                        title: "下载CSV文件模板"
                        kind: "plain"
                        fontSize: 12
                        onClicked: root.model.downloadTemplate()
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    RenameButton {
                        objectName: "csvCancelButton"
                        title: "取消"
                        large: true
                        onClicked: root.close()
                    }
                    RenameButton {
                        objectName: "csvConfirmButton"
                        title: "确定"
                        kind: "prominent"
                        large: true
                        minimumLabelWidth: 64
                        onClicked: root.close()
                    }
                }
            }
        }
    }
}
