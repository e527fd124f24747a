import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quorvel

// `BatchRenameDialog`: renames several cloud files at once by rules. A title bar, the rules
// panel beside the live preview (or the rename history in their place), a footer with the
// buttons, and over them at most one overlay (typed name, save-combination, CSV table), the
// toast and the alert.
//
// A sheet (SheetHost): "取消", the close button and Esc with no overlay shown report
// `cancelled`; the host closes the session when the sheet ends. The rename and restore
// buttons run in the model, which reports to the host.
Rectangle {
    id: root

    required property BatchRenameViewModel model
    // The row whose name is being typed: {fileId, editText, editSuffix}; none when empty.
    property var editingRow: null
    property string hoveredRowId: ""

    readonly property string overlay: root.editingRow !== null ? "edit"
                                    : root.model.commonRules.showsSave ? "save"
                                    : root.model.csv.shows ? "csv" : ""

    signal answered(var answer)
    signal cancelled()

    function pressEscape() {
        if (root.model.notices.errorAlert.length > 0)
            root.model.notices.dismissAlert();
        else if (root.overlay === "edit")
            root.editingRow = null;
        else if (root.overlay === "save")
            root.model.commonRules.showsSave = false;
        else if (root.overlay === "csv")
            root.model.csv.shows = false;
        else
            root.cancelled();
    }

    implicitWidth: 960
    implicitHeight: 640
    color: Colors.surface
    focus: true

    // The preview marks the changed part of a name in the reading red of this window's scheme.
    Binding {
        target: root.model.rows.listModel
        property: "highlightColor"
        value: Colors.dangerText
    }

    // qmllint disable
    KeyPressKey {
        key: Qt.Key_Escape
        onPressed: root.pressEscape()
    }
    // qmllint enable

    Column {
        anchors.fill: parent

        // Title bar
        Item {
            width: parent.width
            height: titleRow.implicitHeight + 2 * 16

            Text {
                anchors.centerIn: parent
                text: qsTr("批量重命名")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                id: titleRow
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                AbstractButton {
                    id: historyButton
                    objectName: "historyButton"
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("历史记录")
                    onClicked: root.model.history.open()
                    background: Rectangle {
                        color: "transparent"
                        radius: 4
                        border.width: historyButton.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Row {
                        spacing: 4
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "clock.arrow.circlepath"
                            size: AppFontScale.scaledSize(12, AppFontScale.level)
                            color: root.model.history.shows ? Colors.accent : Colors.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("历史记录")
                            color: root.model.history.shows ? Colors.accentText : Colors.textSecondaryReadable
                            FontScaled.size: 12
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("按 ESC 关闭")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AbstractButton {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 16
                    implicitHeight: 16
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    onClicked: root.cancelled()
                    background: Rectangle {
                        color: "transparent"
                        radius: 4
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
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }

        // Main area
        Rectangle {
            id: mainArea
            width: parent.width
            height: root.height - y - footer.height - 1
            color: Colors.cardBackground

            Loader {
                anchors.fill: parent
                active: root.model.history.shows
                sourceComponent: BatchRenameHistoryView {
                    // qmllint disable unqualified
                    model: root.model
                }
            }
            Row {
                anchors.fill: parent
                visible: !root.model.history.shows

                BatchRenameRulesPanel {
                    objectName: "rulesPanel"
                    width: 380
                    height: parent.height
                    model: root.model
                }
                Rectangle { width: 1; height: parent.height; color: Colors.divider }
                Item {
                    objectName: "previewPane"
                    width: parent.width - 381
                    height: parent.height

                    Column {
                        id: previewHeader
                        x: 24
                        y: 20
                        width: parent.width - 48
                        spacing: 4

                        Row {
                            spacing: 8
                            SystemSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "eye"
                                size: AppFontScale.scaledSize(13, AppFontScale.level)
                                color: Colors.textPrimary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("预览结果")
                                color: Colors.textPrimary
                                font.weight: Font.DemiBold
                                FontScaled.size: 13
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            BusyIndicator {
                                objectName: "previewSpinner"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.model.isPreviewing
                                running: visible
                                implicitWidth: 16
                                implicitHeight: 16
                                padding: 0
                            }
                        }
                        Text {
                            objectName: "countLine"
                            leftPadding: 26
                            text: root.model.rows.countLineText
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    ListView {
                        id: previewList
                        objectName: "previewList"
                        x: 24
                        y: previewHeader.y + previewHeader.height + 4
                        width: parent.width - 48
                        height: parent.height - y
                        clip: true
                        spacing: 12
                        topMargin: 12
                        bottomMargin: 20
                        reuseItems: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: root.model.rows.listModel
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                        delegate: PreviewRowView {
                            id: previewRow
                            required property string fileId
                            required property string editText
                            required property string editSuffix
                            width: previewList.width - 12
                            hovered: root.hoveredRowId === fileId
                            onHoverChanged: (inside) => root.hoveredRowId = inside ? fileId
                                                   : (root.hoveredRowId === fileId ? "" : root.hoveredRowId)
                            onToggleIgnore: root.model.rows.toggleIgnored(fileId)
                            onEdit: root.editingRow = { fileId: fileId, editText: editText, editSuffix: editSuffix }
                            ListView.onPooled: previewRow.visible = false
                            ListView.onReused: previewRow.visible = true
                        }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }

        // Footer
        Item {
            id: footer
            width: parent.width
            height: footerRow.implicitHeight + 2 * 12

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.model.history.shows ? "checkmark.circle" : "info.circle"
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: Colors.textSecondary
                }
                Text {
                    objectName: "footerInfo"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.history.shows ? root.model.history.restoreSelectionText : qsTr("将应用到所选项目")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Row {
                id: footerRow
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                RenameButton {
                    objectName: "cancelButton"
                    title: "取消"
                    large: true
                    onClicked: root.cancelled()
                }
                RenameButton {
                    objectName: "renameButton"
                    visible: !root.model.history.shows
                    title: root.model.isSubmitting ? "提交中…" : "确定"
                    kind: "prominent"
                    large: true
                    minimumLabelWidth: 64
                    enabled: root.model.rows.changedCount > 0 && !root.model.isSubmitting
                    onClicked: root.model.confirm()
                }
                RenameButton {
                    objectName: "restoreButton"
                    visible: root.model.history.shows
                    title: root.model.history.isRestoring ? "恢复中…" : root.model.history.restoreTitleText
                    kind: "prominent"
                    large: true
                    minimumLabelWidth: 72
                    enabled: root.model.history.selectedRestoreCount > 0 && !root.model.history.isRestoring
                    onClicked: root.model.history.restore()
                }
            }
        }
    }

    // The overlay: one at a time, in this order.
    Loader {
        anchors.fill: parent
        active: root.overlay === "edit"
        sourceComponent: ManualEditOverlay {
            text: root.editingRow ? root.editingRow.editText : ""
            suffix: root.editingRow ? root.editingRow.editSuffix : ""
            onConfirmed: (typed) => {
                root.model.rows.commitManualEdit(root.editingRow.fileId, typed)
                root.editingRow = null
            }
            onCancelled: root.editingRow = null
        }
    }
    Loader {
        anchors.fill: parent
        active: root.overlay === "save"
        sourceComponent: SaveCommonRuleOverlay {
            model: root.model
        }
    }
    Loader {
        anchors.fill: parent
        active: root.overlay === "csv"
        sourceComponent: CSVRenameOverlay {
            model: root.model
            // qmllint enable unqualified
        }
    }

    // Toast
    Rectangle {
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        visible: root.model.notices.toast.length > 0
        width: toastText.implicitWidth + 2 * 16
        height: toastText.implicitHeight + 2 * 8
        radius: height / 2
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.75)

        Text {
            id: toastText
            anchors.centerIn: parent
            text: root.model.notices.toast
            textFormat: Text.PlainText
            color: Colors.white
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // Alert: a modal dialog over the rename dialog, with the keys on its one button.
    Popup {
        id: alert
        objectName: "alert"
        readonly property bool shown: root.model.notices.errorAlert.length > 0
        anchors.centerIn: parent
        width: 300
        modal: true
        focus: true
        padding: 20
        closePolicy: Popup.CloseOnEscape
        onShownChanged: alert.shown ? alert.open() : alert.close()
        Component.onCompleted: if (alert.shown) alert.open()
        onClosed: if (alert.shown) root.model.notices.dismissAlert()

        T.Overlay.modal: Rectangle {
            color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.25)
        }
        background: Rectangle {
            radius: 12
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: Column { // qmllint disable deferred-property-id
            // Return presses it; it has the keys as the alert opens.
            property Item defaultButton: alertOk

            spacing: 12

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("批量重命名")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.model.notices.errorAlert
                textFormat: Text.PlainText
                color: Colors.textPrimary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            RenameButton {
                id: alertOk
                objectName: "alertOkButton"
                width: parent.width
                title: "确定"
                kind: "prominent"
                large: true
                onClicked: root.model.notices.dismissAlert()
            }
        }
    }
}
