import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ExportTreeSheet`: the exported folder tree as text, 560 by 520: the tree (long lines scroll
// sideways, the text can be selected), where the file was saved, "关闭" and "复制" (Return), which
// reads "已复制" once the text was copied.
Popup {
    id: root

    required property FilesHostedSheets view
    // The text was copied once while the sheet is open.
    property bool copied: false

    objectName: "exportTreeSheet"
    anchors.centerIn: parent
    width: 560
    height: 520
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onOpened: {
        root.copied = false
        copyButton.forceActiveFocus()
    }
    // Shown while the state holds; every way of closing clears it.
    readonly property bool shows: root.view.showsTreeExport
    onShowsChanged: root.shows ? root.open() : root.close()
    Component.onCompleted: if (root.shows) root.open()
    onClosed: if (root.shows) root.view.closeTreeExport()

    function copy() {
        root.view.copyTreeExport()
        root.copied = true
    }

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        Keys.onReturnPressed: root.copy()
        Keys.onEnterPressed: root.copy()

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16

            Text {
                text: qsTr("导出目录树")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            AbstractButton {
                id: closeButton
                objectName: "exportTreeSheetClose"
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        // The tree: both ways scrolling, selectable.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Colors.windowBackground

            Flickable {
                id: treeScroll
                anchors.fill: parent
                clip: true
                contentWidth: Math.max(width, tree.implicitWidth)
                contentHeight: Math.max(height, tree.implicitHeight)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                ScrollBar.horizontal: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                TextEdit {
                    id: tree
                    objectName: "exportTreeText"
                    padding: 16
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.NoWrap
                    text: root.view.treeExportText.length > 0 ? root.view.treeExportText : qsTr("（目录树为空）")
                    color: Colors.textPrimary
                    selectionColor: Colors.accentTintStrong
                    selectedTextColor: Colors.textPrimary
                    // Monospaced: FontScaled would set the interface font.
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: Math.round(AppFontScale.scaledSize(12, AppFontScale.level))
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("导出目录树")
                    Accessible.description: text
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10

            Text {
                objectName: "exportTreeSaved"
                Layout.fillWidth: true
                text: root.view.treeExportSavedText
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideMiddle
                color: Colors.textSecondaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "exportTreeSheetDone"
                title: "关闭"
                onClicked: root.close()
            }
            PCModalButton {
                id: copyButton
                objectName: "exportTreeCopy"
                title: root.copied ? "已复制" : "复制"
                primary: true
                onClicked: root.copy()
            }
        }
    }
    // qmllint enable deferred-property-id
}
