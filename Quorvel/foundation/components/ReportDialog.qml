import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ReportDialog`, 560 × 600: "举报" with its close glyph; the reason types (one of thirteen,
// six to a row), the reported files (three rows, then it scrolls), the written reason with
// what is left of its 500 characters, the pictures (each uploading as it is added, removable
// at any time) and the add tile; "提交", pale until a type and a reason are there. The glyph
// and Esc answer nothing; submitting answers once the model has handed the report over.
Rectangle {
    id: root

    required property ReportDialogModel model

    signal answered(var answer)
    signal cancelled()

    objectName: "reportDialog"
    implicitWidth: 560
    implicitHeight: 600
    radius: 12
    color: Colors.surface
    Component.onCompleted: root.model.host = root

    Connections {
        target: root.model
        function onDismissRequested() { root.answered(true) }
        function onChanged() {
            if (editor.text !== root.model.reason)
                editor.text = root.model.reason
        }
    }

    // A section's title: the red star and the title with "：".
    component SectionTitle: Row {
        id: sectionTitle
        required property string title
        spacing: 4
        Text {
            text: "*"
            color: Colors.dangerText
            FontScaled.size: 14
            Accessible.ignored: true
        }
        Text {
            text: qsTr(sectionTitle.title) + qsTr("：")
            color: Colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: qsTr(sectionTitle.title)
        }
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, closeButton.implicitHeight) + 2 * 18
            Text {
                id: title
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("举报")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            DialogCloseButton {
                id: closeButton
                objectName: "reportClose"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                glyphSize: 14
                onClicked: root.cancelled()
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        ScrollView {
            id: scroller
            width: parent.width
            height: root.height - y - 1 - footer.height
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                x: 20
                y: 20
                width: scroller.availableWidth - 40
                spacing: 18
                bottomPadding: 40

                Column {
                    width: parent.width
                    spacing: 12
                    SectionTitle { title: "举报类型" }
                    Grid {
                        id: optionGrid
                        objectName: "reportOptions"
                        // Six to a row, or as many as the widest option leaves room for (a
                        // longer language, a larger text size).
                        readonly property real widest: {
                            let w = 0;
                            for (let i = 0; i < optionRepeater.count; ++i) {
                                const option = optionRepeater.itemAt(i);
                                if (option)
                                    w = Math.max(w, option.implicitContentWidth);
                            }
                            return w;
                        }
                        width: parent.width
                        columns: Math.max(1, Math.min(6, Math.floor((width + columnSpacing) / (widest + columnSpacing))))
                        rowSpacing: 16
                        columnSpacing: 8
                        Repeater {
                            id: optionRepeater
                            model: root.model.options
                            // qmllint disable unqualified
                            delegate: PlainRadioRow {
                                id: option
                                required property var modelData
                                readonly property bool chosen: root.model.selected === option.modelData.type
                                objectName: "reportOption-" + option.modelData.type
                                width: (optionGrid.width - (optionGrid.columns - 1) * optionGrid.columnSpacing) / optionGrid.columns
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: qsTr(option.modelData.label)
                                Accessible.checkable: true
                                checked: option.chosen
                                Accessible.checked: option.chosen
                                onClicked: root.model.choose(option.modelData.type)
                                background: Rectangle {
                                    radius: 4
                                    color: "transparent"
                                    border.width: option.visualFocus ? 2 : 0
                                    border.color: Colors.accentMuted
                                }
                                contentItem: Row {
                                    spacing: 6
                                    SystemSymbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: option.chosen ? "smallcircle.filled.circle.fill" : "circle"
                                        size: AppFontScale.scaledSize(15, AppFontScale.level)
                                        color: option.chosen ? Colors.accent : Colors.textQuaternary
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: qsTr(option.modelData.label)
                                        color: Colors.textPrimary
                                        FontScaled.size: 13
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 10
                    Row {
                        spacing: 4
                        SectionTitle { title: "举报内容" }
                        Text {
                            objectName: "reportFileCount"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text.length > 0
                            text: root.model.countText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: fileBox.height
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: Colors.border
                        ListView {
                            id: fileBox
                            objectName: "reportFileBox"
                            width: parent.width
                            height: root.model.fileBoxHeight
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.model.files
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                            // qmllint disable unqualified
                            delegate: Item {
                                id: fileRow
                                required property var modelData
                                required property int index
                                width: fileBox.width
                                height: 44
                                Accessible.role: Accessible.ListItem
                                Accessible.name: fileRow.modelData.name
                                Row {
                                    x: 12
                                    width: parent.width - 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 10
                                    FileTypeIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        assetName: fileRow.modelData.assetName
                                        size: 26
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 36
                                        text: fileRow.modelData.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 1
                                        color: Colors.textPrimary
                                        FontScaled.size: 13
                                    }
                                }
                                Rectangle {
                                    visible: fileRow.index < fileBox.count - 1
                                    x: 12
                                    anchors.bottom: parent.bottom
                                    width: parent.width - 12
                                    height: 1
                                    color: Colors.divider
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 12
                    SectionTitle { title: "举报原因" }
                    Rectangle {
                        width: parent.width
                        height: 124
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: editor.activeFocus ? Colors.accent : Colors.border
                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 8
                            anchors.bottomMargin: 8 + remaining.implicitHeight
                            clip: true
                            TextArea {
                                id: editor
                                objectName: "reportReason"
                                padding: 0
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                color: Colors.textPrimary
                                FontScaled.size: 13
                                background: null
                                Accessible.name: qsTr("举报原因")
                                onTextChanged: root.model.reason = editor.text
                            }
                        }
                        Text {
                            x: 8 + 5
                            y: 8 + 1
                            visible: editor.text.length === 0
                            text: qsTr("填写举报原因")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 13
                            Accessible.ignored: true
                        }
                        Text {
                            id: remaining
                            objectName: "reportRemaining"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 8
                            text: root.model.remainingText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: root.model.images
                        // qmllint disable unqualified
                        delegate: Item {
                            id: tile
                            required property var modelData
                            objectName: "reportImageTile"
                            width: 72
                            height: 72
                            Accessible.role: Accessible.Graphic
                            Accessible.name: qsTr("图片")
                            ReportThumbImage {
                                anchors.fill: parent
                                // qmllint disable type
                                // The model hands the picture over as a QImage.
                                image: tile.modelData.image
                                // qmllint enable type
                                cornerRadius: 8
                            }
                            Rectangle {
                                objectName: "reportImageUploading"
                                visible: tile.modelData.uploading
                                anchors.fill: parent
                                radius: 8
                                color: Qt.rgba(0, 0, 0, 0.35)
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    running: parent.visible
                                    implicitWidth: 18
                                    implicitHeight: 18
                                    padding: 0
                                }
                            }
                            AbstractButton {
                                id: removeButton
                                objectName: "reportImageRemove"
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 3
                                implicitWidth: AppFontScale.scaledSize(15, AppFontScale.level)
                                implicitHeight: implicitWidth
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("删除图片")
                                onClicked: root.model.removeImage(tile.modelData.id)
                                background: Rectangle {
                                    radius: width / 2
                                    color: Qt.rgba(0, 0, 0, 0.5)
                                    border.width: removeButton.visualFocus ? 2 : 0
                                    border.color: Colors.accentMuted
                                }
                                contentItem: Item {
                                    SystemSymbol {
                                        anchors.centerIn: parent
                                        name: "xmark"
                                        size: removeButton.width * 0.6
                                        color: Colors.white
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                    AbstractButton {
                        id: addTile
                        objectName: "reportAddImage"
                        width: 72
                        height: 72
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("上传图片")
                        onClicked: root.model.pickImages()
                        background: DashedFrame {
                            radius: 8
                            color: addTile.visualFocus ? Colors.accent : Colors.border
                        }
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                spacing: 5
                                SystemSymbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: "plus"
                                    size: AppFontScale.scaledSize(16, AppFontScale.level)
                                    color: Colors.textTertiary
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: qsTr("上传图片")
                                    color: Colors.textSecondaryReadable
                                    FontScaled.size: 11
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        Item {
            id: footer
            width: parent.width
            height: 38 + 2 * 14
            // Opaque, so that nothing of the form scrolled under it shows through.
            Rectangle {
                anchors.fill: parent
                radius: root.radius
                color: root.color
                Rectangle { width: parent.width; height: parent.radius; color: root.color }
            }
            AbstractButton {
                id: submit
                objectName: "reportSubmit"
                anchors.centerIn: parent
                width: 180
                height: 38
                enabled: root.model.canSubmit
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("提交")
                onClicked: root.model.submit()
                background: Rectangle {
                    radius: 8
                    color: root.model.canSubmit ? Colors.accentFill : Colors.accentMuted
                    border.width: submit.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr("提交")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Colors.white
                    font.weight: Font.Medium
                    FontScaled.size: 14
                }
            }
        }
    }
}
