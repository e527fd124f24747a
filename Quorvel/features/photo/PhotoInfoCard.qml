import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The photo's properties ("照片属性"): name, folder path (each step a link that closes the
// viewer and opens that folder), place, time, size and, for a camera photo, its EXIF summary.
// A click on the dim layer, the close button or Esc closes it.
Item {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState
    // The labels' column: 96 wide, or as wide as the longest label where a language or the text
    // size needs more, so every value still starts at one edge.
    readonly property real labelWidth: {
        let widest = 96
        for (const measure of [labelMeasure, exifLabelMeasure]) {
            for (let i = 0; i < measure.count; ++i) {
                const label = measure.itemAt(i)
                if (label)
                    widest = Math.max(widest, Math.ceil(label.implicitWidth))
            }
        }
        return widest
    }

    Item {
        visible: false
        Repeater {
            id: labelMeasure
            model: [qsTr("文件名："), qsTr("所属文件夹："), qsTr("地理位置："), qsTr("创建时间："), qsTr("大小：")]
            Text {
                required property string modelData
                text: modelData
                FontScaled.size: 13
            }
        }
        Repeater {
            id: exifLabelMeasure
            model: root.model.info.exifRows
            Text {
                required property var modelData
                text: modelData.label
                FontScaled.size: 13
            }
        }
    }

    // qmllint disable unqualified
    component InfoRow: Row {
        id: row

        property string label
        property alias content: holder.data

        width: parent ? parent.width : 0
        // A Chinese label's full-width colon holds its own space; an English one (an ASCII
        // colon) is given that space, so its value does not touch it.
        spacing: row.label.endsWith(":") ? 4 : 0

        Text {
            width: root.labelWidth
            horizontalAlignment: Text.AlignRight
            text: row.label
            color: PhotoViewerColors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            id: holder

            width: row.width - root.labelWidth - row.spacing
            height: childrenRect.height
        }
    }
    // qmllint enable unqualified
    component Value: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        color: PhotoViewerColors.textPrimary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6)

        TapHandler {
            onTapped: root.viewState.showInfo = false
        }
    }

    Rectangle {
        objectName: "photoInfoCardBody"
        anchors.centerIn: parent
        width: 500
        height: header.height + 1 + scroller.height
        radius: 10
        color: PhotoViewerColors.surface
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("照片属性")

        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Item {
            id: header

            width: parent.width
            height: title.implicitHeight + 32

            Text {
                id: title

                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("照片属性")
                color: PhotoViewerColors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: closeButton

                objectName: "photoInfoClose"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                implicitWidth: 20
                implicitHeight: 20
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.viewState.showInfo = false

                contentItem: SystemSymbol {
                    name: "xmark"
                    size: 13
                    color: PhotoViewerColors.textTertiary
                }
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: closeButton.visualFocus ? 1 : 0
                    border.color: PhotoViewerColors.accent
                }
            }
        }
        Rectangle {
            id: divider

            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: PhotoViewerColors.divider
        }
        Flickable {
            id: scroller

            anchors.top: divider.bottom
            width: parent.width
            height: Math.min(480, rows.implicitHeight + 32)
            contentHeight: rows.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: rows

                x: 24
                y: 16
                width: scroller.width - 48
                spacing: 14

                InfoRow {
                    label: qsTr("文件名：")
                    content: Value {
                        objectName: "photoInfoName"
                        text: root.model.currentName
                    }
                }
                InfoRow {
                    label: qsTr("所属文件夹：")
                    content: Flow {
                        objectName: "photoInfoPath"
                        width: parent ? parent.width : 0
                        spacing: 4

                        Repeater {
                            model: root.model.info.folderLinks

                            // qmllint disable unqualified
                            Row {
                                id: step

                                required property var modelData
                                required property int index

                                spacing: 4

                                Text {
                                    visible: step.index > 0
                                    text: ">"
                                    color: PhotoViewerColors.textTertiary
                                    FontScaled.size: 13
                                }
                                AbstractButton {
                                    id: link

                                    objectName: "photoInfoLink" + step.index
                                    focusPolicy: Qt.StrongFocus
                                    implicitWidth: contentItem.implicitWidth
                                    implicitHeight: contentItem.implicitHeight
                                    Accessible.role: Accessible.Link
                                    Accessible.name: step.modelData.title
                                    onClicked: root.viewState.openFolder(step.modelData.id)

                                    contentItem: Text {
                                        text: step.modelData.title
                                        color: Colors.accentTextOnDark
                                        font.underline: link.visualFocus
                                        FontScaled.size: 13
                                    }
                                    background: null

                                    AppHelp {
                                        text: qsTr("打开「%@」").replace("%@", () => step.modelData.title)
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                InfoRow {
                    label: qsTr("地理位置：")
                    content: Value {
                        text: root.model.info.place
                    }
                }
                InfoRow {
                    label: qsTr("创建时间：")
                    content: Value {
                        objectName: "photoInfoTime"
                        text: root.model.info.time
                    }
                }
                InfoRow {
                    label: qsTr("大小：")
                    content: Value {
                        objectName: "photoInfoSize"
                        text: root.model.info.size
                    }
                }
                Rectangle {
                    visible: root.model.info.showsExifBlock
                    width: parent.width
                    height: 5
                    color: "transparent"

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: PhotoViewerColors.divider
                    }
                }
                Repeater {
                    model: root.model.info.exifRows

                    // qmllint disable unqualified
                    Row {
                        id: exifRow

                        required property var modelData

                        width: rows.width
                        spacing: exifRow.modelData.label.endsWith(":") ? 4 : 0

                        Text {
                            width: root.labelWidth
                            horizontalAlignment: Text.AlignRight
                            text: exifRow.modelData.label
                            color: PhotoViewerColors.textSecondary
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            width: exifRow.width - root.labelWidth - exifRow.spacing
                            wrapMode: Text.Wrap
                            text: exifRow.modelData.value
                            color: PhotoViewerColors.textPrimary
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
