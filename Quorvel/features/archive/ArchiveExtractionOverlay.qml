import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `extractionOverlay`: while an extraction into the drive runs, or once it finished, a faint
// veil that keeps the browser from the pointer and a centred panel: the progress with "取消"
// and "后台解压", or the model's completion text with "完成".
Item {
    id: root

    required property ArchivePreviewSheetModel sheet

    Rectangle {
        anchors.fill: parent
        color: Colors.black
        opacity: 0.04
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    // The shadow: translucent rounded rectangles stacked under the panel.
    // qmllint disable unqualified
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: panel.x - (index + 1) * 2
            y: panel.y + 4 - (index + 1) * 2
            width: panel.width + (index + 1) * 4
            height: panel.height + (index + 1) * 4
            radius: 14 + (index + 1) * 2
            color: Colors.black
            opacity: 0.03
        }
    }
    // qmllint enable unqualified
    Rectangle {
        id: panel
        objectName: "archiveExtractionPanel"
        anchors.centerIn: parent
        width: content.implicitWidth + 56
        height: content.implicitHeight + 56
        radius: 14
        color: Colors.surface
        border.width: 1
        border.color: Colors.border

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 16

            // Finished: the model's message wins over a running flag.
            SystemSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.sheet.finished
                name: "checkmark.circle.fill"
                size: AppFontScale.scaledSize(40, AppFontScale.level)
                color: Colors.success
            }
            Text {
                objectName: "archiveFinishedMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.sheet.finished
                text: root.sheet.finishedMessage
                textFormat: Text.PlainText
                color: Colors.textPrimary
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "archiveDone"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.sheet.finished
                title: "完成"
                primary: true
                onClicked: root.sheet.close()
            }

            // In progress.
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.sheet.finished
                text: qsTr("正在解压到网盘…")
                color: Colors.textPrimary
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ProgressBar {
                id: bar
                objectName: "archiveExtractionBar"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.sheet.finished
                width: 240
                from: 0
                to: 100
                value: root.sheet.addProgress
                Accessible.name: root.sheet.addProgressText
                background: Rectangle {
                    implicitHeight: 6
                    radius: 3
                    color: Colors.cardBackground
                }
                contentItem: Item {
                    implicitHeight: 6
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: 3
                        color: Colors.accent
                    }
                }
            }
            Text {
                objectName: "archiveExtractionPercent"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.sheet.finished
                text: root.sheet.addProgressText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ArchiveExtractButtons {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.sheet.finished
                onCancelRequested: root.sheet.cancelExtraction()
                onBackgroundRequested: root.sheet.continueInBackground()
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.sheet.finished
                text: qsTr("点「后台解压」可关闭窗口，解压完成后通知你")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
