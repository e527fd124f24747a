import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Quorvel

// `UploadTestView`: the target folder field, "选择文件…" and "清空日志" over a drop zone that
// takes the first dropped file (a progress bar while an upload runs), and the upload's log.
FocusScope {
    id: root

    required property UploadTestViewModel model
    property bool isTargeted: false

    Rectangle {
        anchors.fill: parent
        color: Colors.windowBackground
    }

    Column {
        id: page
        anchors.fill: parent

        // ---- header
        Item {
            width: page.width
            height: header.implicitHeight + 24
            Row {
                id: header
                x: 12
                width: page.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Text {
                    id: title
                    text: qsTr("上传测试")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 13
                    anchors.verticalCenter: parent.verticalCenter
                }
                Item {
                    width: header.width - title.width - targetGroup.width - chooseButton.width - clearButton.width - 4 * header.spacing
                    height: 1
                }
                Row {
                    id: targetGroup
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: qsTr("目标目录ID")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    TextField {
                        objectName: "targetDirId"
                        width: 140
                        text: root.model.targetDirId
                        placeholderText: qsTr("0=根目录")
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        selectionColor: Colors.accentMuted
                        leftPadding: 8
                        rightPadding: 8
                        FontScaled.size: 12
                        onTextEdited: root.model.targetDirId = text
                        Accessible.name: qsTr("目标目录ID")
                        background: Rectangle {
                            radius: 5
                            color: Colors.surface
                            border.width: 1
                            border.color: parent.activeFocus ? Colors.accent : Colors.border
                        }
                    }
                }
                PCModalButton {
                    id: chooseButton
                    objectName: "chooseFile"
                    title: "选择文件…"
                    enabled: !root.model.isUploading
                    opacity: enabled ? 1 : 0.5
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.model.chooseFile(chooseButton)
                }
                PCModalButton {
                    id: clearButton
                    objectName: "clearLogs"
                    title: "清空日志"
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.model.clearLogs()
                }
            }
        }
        Rectangle { width: page.width; height: 1; color: Colors.divider }

        // ---- drop zone
        Item {
            width: page.width
            height: 160 + 32
            // A dashed border, 2 points wide with dashes of 8, drawn inside the rounded shape.
            Shape {
                id: dashes
                x: 16
                y: 16
                width: parent.width - 32
                height: 160
                ShapePath {
                    strokeColor: root.isTargeted
                                 ? Colors.accent
                                 : Qt.rgba(Colors.textSecondary.r, Colors.textSecondary.g, Colors.textSecondary.b, 0.4)
                    strokeWidth: 2
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    // In line widths.
                    dashPattern: [4, 4]
                    startX: 12
                    startY: 1
                    PathLine { x: dashes.width - 12; y: 1 }
                    PathArc { x: dashes.width - 1; y: 12; radiusX: 11; radiusY: 11 }
                    PathLine { x: dashes.width - 1; y: dashes.height - 12 }
                    PathArc { x: dashes.width - 12; y: dashes.height - 1; radiusX: 11; radiusY: 11 }
                    PathLine { x: 12; y: dashes.height - 1 }
                    PathArc { x: 1; y: dashes.height - 12; radiusX: 11; radiusY: 11 }
                    PathLine { x: 1; y: 12 }
                    PathArc { x: 12; y: 1; radiusX: 11; radiusY: 11 }
                }
            }
            DropArea {
                objectName: "dropZone"
                anchors.fill: dashes
                keys: ["text/uri-list"]
                onEntered: root.isTargeted = true
                onExited: root.isTargeted = false
                onDropped: drop => {
                    root.isTargeted = false
                    if (drop.hasUrls) {
                        root.model.uploadDropped(drop.urls)
                        drop.accept()
                    }
                }
            }
            Column {
                anchors.centerIn: dashes
                spacing: 10
                Rectangle {
                    objectName: "uploadProgress"
                    visible: root.model.isUploading
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 240
                    height: 6
                    radius: 3
                    color: Colors.cardBackground
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, root.model.progress))
                        height: parent.height
                        radius: 3
                        color: Colors.accent
                    }
                }
                Text {
                    objectName: "uploadProgressText"
                    visible: root.model.isUploading
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.progressText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                }
                SystemSymbol {
                    visible: !root.model.isUploading
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "arrow.up.doc.fill"
                    size: 40
                    color: root.isTargeted ? Colors.accent
                                           : Qt.rgba(Colors.textSecondary.r, Colors.textSecondary.g, Colors.textSecondary.b, 0.5)
                }
                Text {
                    visible: !root.model.isUploading
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("拖拽文件到此处上传，或点「选择文件」")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                }
            }
        }
        Rectangle { width: page.width; height: 1; color: Colors.divider }

        // ---- log
        ListView {
            id: log
            objectName: "uploadLog"
            width: page.width
            height: page.height - y
            clip: true
            topMargin: 12
            bottomMargin: 12
            spacing: 4
            model: root.model.logs
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("日志")
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            // Over the list, not scrolled with its rows.
            FocusFrame {
                parent: log
                shown: log.activeFocus
            }
            // qmllint disable unqualified
            delegate: Row {
                id: entry
                required property var modelData
                x: 12
                width: log.width - 24
                spacing: 8
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.modelData.time + " " + entry.modelData.text
                Text {
                    text: entry.modelData.time
                    color: Colors.textTertiaryReadable
                    font.family: "monospace"
                    FontScaled.size: 11
                }
                TextEdit {
                    width: entry.width - 8 - 70
                    text: entry.modelData.text
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: entry.modelData.kind === UploadTestViewModel.LogSuccess ? Colors.successText : entry.modelData.kind === UploadTestViewModel.LogError ? Colors.dangerText : Colors.textPrimary
                    font.family: "monospace"
                    FontScaled.size: 12
                }
            }
            // qmllint enable unqualified
        }
    }
}
