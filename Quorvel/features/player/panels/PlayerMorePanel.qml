import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlayerMorePanel`: the more panel beside the picture, 360 points wide: the header with the
// keyboard-help button, the playing file's actions and rows (while a file plays), and the
// picture and sound tabs. Its sheets (labels, remark, share) are light whatever the player's
// look; confirmations use the window's alert. `closeWindow` asks the window to close.
Item {
    id: root

    required property VideoPlayerModel model
    readonly property alias panel: panel
    signal closeWindow()

    implicitWidth: 360
    implicitHeight: 720
    width: 360

    PlayerMorePanelState {
        id: panel
        model: root.model
        host: root
        onCloseWindowRequested: root.closeWindow()
    }
    Component.onCompleted: panel.appeared()

    // The picture tab's sliders and skip fields run past the panel's foot: Tab scrolls to what it
    // reaches.
    FocusReveal { flickable: scroller }
    Flickable {
        id: scroller
        objectName: "moreScroll"
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: body
            width: root.width

            // Header.
            Item {
                width: parent.width
                height: 12 + Math.max(moreTitle.implicitHeight, shortcutButton.implicitHeight) + 8
                Text {
                    id: moreTitle
                    x: 16; anchors.verticalCenter: shortcutButton.verticalCenter
                    text: qsTr("更多")
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.weight: Font.DemiBold
                    FontScaled.size: 12
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: shortcutButton
                    objectName: "moreShortcutButton"
                    anchors.right: parent.right; anchors.rightMargin: 16
                    y: 12
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("键盘快捷键")
                    onClicked: panel.showShortcuts()
                    background: Rectangle { color: "transparent"; border.width: shortcutButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Row {
                        spacing: 4
                        ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_ask"; size: 15; color: Qt.rgba(1, 1, 1, 0.55) }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("快捷键"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
                    }
                    AppHelp { text: qsTr("键盘快捷键") }
                }
            }

            // The playing file.
            PlayerMoreFileSection { panel: root.panel }

            // Tabs.
            Row {
                objectName: "moreTabs"
                width: parent.width
                topPadding: 4
                Repeater {
                    model: [{ key: "video", title: qsTr("画面") }, { key: "audio", title: qsTr("声音") }]
                    // qmllint disable unqualified
                    delegate: PlainTabButton {
                        id: tabButton
                        required property var modelData
                        readonly property bool selected: panel.tab === modelData.key
                        objectName: "moreTab_" + modelData.key
                        width: root.width / 2
                        topPadding: 8
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        onClicked: panel.tab = modelData.key
                        background: Rectangle { color: "transparent"; border.width: tabButton.visualFocus ? 1 : 0; border.color: Colors.white }
                        contentItem: Column {
                            spacing: 6
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tabButton.modelData.title
                                color: Qt.rgba(1, 1, 1, tabButton.selected ? 1 : 0.55)
                                font.weight: tabButton.selected ? Font.DemiBold : Font.Normal
                                FontScaled.size: 13
                            }
                            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 24; height: 2; color: tabButton.selected ? Colors.accent : "transparent" }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            // Picture tab.
            PlayerMorePictureTab { model: root.model; panel: root.panel }

            // Sound tab.
            PlayerMoreSoundTab { model: root.model; panel: root.panel }
            Item { width: 1; height: 16 }
        }
    }

    // Sheets, light whatever the player's look.
    LabelDialogView {
        parent: root.Window.window ? root.Window.window.contentItem : root
        dialog: panel.labelDialog
        onClosed_: panel.closeLabelDialog()
    }
    FileItemsSheet {
        objectName: "moreShareSheet"
        title: qsTr("分享")
        open_: panel.showShare
        detail: panel.shareItemName
        onClosed_: panel.closeShare()
    }
    Popup {
        id: remark
        objectName: "moreRemarkEditor"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        width: Math.min(760, parent ? parent.width : 760)
        height: Math.min(640, parent ? parent.height : 640)
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: panel.showRemarkEditor
        onOpened: { remarkText.text = panel.remarkInitialText; remarkText.forceActiveFocus() }
        onClosed: panel.closeRemarkEditor()
        background: Rectangle { radius: 12; color: Colors.surface; border.width: 1; border.color: Colors.outline }
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: 12
            padding: 20
            Text { text: qsTr("编辑备注"); color: Colors.textPrimary; font.weight: Font.DemiBold; FontScaled.size: 16; Accessible.role: Accessible.Heading; Accessible.name: text }
            ScrollView {
                width: remark.width - 40
                height: remark.height - 40 - 12 * 2 - 60
                TextArea {
                    id: remarkText
                    objectName: "moreRemarkText"
                    wrapMode: TextArea.Wrap
                    placeholderText: qsTr("输入备注内容…")
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("编辑备注")
                    background: Rectangle { radius: 6; color: Colors.cardBackground; border.width: 1; border.color: Colors.outline }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                spacing: 8
                PCModalButton { objectName: "moreRemarkCancel"; title: qsTr("取消"); onClicked: panel.closeRemarkEditor() }
                PCModalButton { objectName: "moreRemarkSave"; title: qsTr("保存"); primary: true; onClicked: panel.saveRemark(remarkText.text) }
            }
        }
    }
}
