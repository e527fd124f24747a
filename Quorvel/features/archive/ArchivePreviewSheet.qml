import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ArchivePreviewSheet`: one archive of the drive, 640 × 560: the header, then the phase the
// service's preparation reached: preparing (with the background hand-off), the password, an
// unsupported format, a failure, or the browser with its extraction overlay. Every state and
// text is the sheet's (`sheet`, an ArchivePreviewSheet); the sheet closes itself through it.
Rectangle {
    id: root

    required property ArchivePreviewSheetModel sheet

    signal answered(var answer)
    signal cancelled()

    objectName: "archivePreviewSheet"
    implicitWidth: 640
    implicitHeight: 560
    radius: 12
    color: Colors.surface
    Component.onCompleted: {
        root.sheet.view = root
        root.sheet.start()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ArchiveSheetHeader {
            Layout.fillWidth: true
            icon: root.sheet.archiveIcon
            title: root.sheet.archiveName
            onCloseRequested: root.sheet.close()
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }

        // Preparing on the service.
        ArchivePreparingView {
            objectName: "archivePreparing"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.sheet.phase === ArchivePreviewSheetModel.PhasePreparing
            statusText: root.sheet.preparingText
            onCancelRequested: root.sheet.close()
            onBackgroundRequested: root.sheet.extractInBackground()
        }

        // The password of an encrypted archive.
        ColumnLayout {
            objectName: "archivePassword"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.sheet.phase === ArchivePreviewSheetModel.PhaseNeedPassword
            spacing: 14
            onVisibleChanged: if (visible) passwordField.forceActiveFocus()
            Item { Layout.fillHeight: true; Layout.fillWidth: true }
            SystemSymbol {
                Layout.alignment: Qt.AlignHCenter
                name: "lock.fill"
                size: AppFontScale.scaledSize(34, AppFontScale.level)
                color: Colors.accent
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("该压缩包已加密，请输入密码")
                color: Colors.textPrimary
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextField {
                id: passwordField
                objectName: "archivePasswordField"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 260
                Layout.preferredHeight: 36
                leftPadding: 12
                rightPadding: 12
                echoMode: TextInput.Password
                placeholderText: qsTr("压缩包密码")
                placeholderTextColor: Colors.textTertiaryReadable
                color: Colors.textPrimary
                text: root.sheet.password
                FontScaled.size: 13
                Accessible.ignored: true
                onTextEdited: root.sheet.password = text
                onAccepted: root.sheet.submitPassword()
                background: Rectangle {
                    radius: 8
                    color: Colors.cardBackground
                    border.width: 1
                    border.color: passwordField.activeFocus ? Colors.accent : Colors.border
                }

                SecureFieldAccessible {
                    field: passwordField
                    name: qsTr("压缩包密码")
                }
            }
            Text {
                objectName: "archivePasswordError"
                Layout.alignment: Qt.AlignHCenter
                visible: root.sheet.passwordError.length > 0
                text: root.sheet.passwordError
                color: Colors.dangerText
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "archivePasswordSubmit"
                Layout.alignment: Qt.AlignHCenter
                title: "确定"
                primary: true
                enabled: root.sheet.canSubmitPassword
                opacity: enabled ? 1 : 0.5
                onClicked: root.sheet.submitPassword()
            }
            Item { Layout.fillHeight: true; Layout.fillWidth: true }
        }

        ArchivePlaceholder {
            objectName: "archiveUnsupported"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.sheet.phase === ArchivePreviewSheetModel.PhaseUnsupported
            symbol: "lock.slash"
            message: "暂不支持该格式的在线解压"
        }
        ArchivePlaceholder {
            objectName: "archiveFailed"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.sheet.phase === ArchivePreviewSheetModel.PhaseFailed
            symbol: "exclamationmark.triangle"
            message: root.sheet.failureMessage
        }

        // Browsing, with the extraction overlay over it.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.sheet.phase === ArchivePreviewSheetModel.PhaseBrowsing
            ArchiveBrowser {
                anchors.fill: parent
                sheet: root.sheet
                enabled: !root.sheet.overlayShown
            }
            ArchiveExtractionOverlay {
                anchors.fill: parent
                visible: root.sheet.overlayShown
                sheet: root.sheet
            }
        }
    }
}
