import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The input dialog of the person and type pickers, drawn over the whole picker while `open`: a
// dimmed backdrop (a click on it cancels) and the card with the title, the field with its clear
// button, "取消" and the confirm button (Return; disabled while `confirmEnabled` is false).
// Return in the field confirms whatever it holds. The texts come translated.
Item {
    id: root

    required property bool open
    required property string title
    required property string placeholder
    required property string confirmTitle
    required property string text
    required property bool confirmEnabled

    signal edited(string text)
    signal cleared()
    signal cancelled()
    signal confirmed()

    anchors.fill: parent
    visible: root.open
    onOpenChanged: if (root.open) field.forceActiveFocus()
    // Return elsewhere in the card presses the confirm button, while it is enabled.
    Keys.onReturnPressed: if (root.confirmEnabled) root.confirmed()
    Keys.onEnterPressed: if (root.confirmEnabled) root.confirmed()

    Rectangle {
        objectName: "pickerDialogBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.2)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: root.cancelled()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    // The shadow under the card: stacked translucent rectangles, offset 6 down.
    Repeater {
        model: 4
        // qmllint disable unqualified
        delegate: Rectangle {
            required property int index
            x: card.x - (index + 1) * 3
            y: card.y + 6 - (index + 1) * 3
            width: card.width + (index + 1) * 6
            height: card.height + (index + 1) * 6
            radius: 12 + (index + 1) * 3
            color: Qt.rgba(0, 0, 0, 0.05)
        }
        // qmllint enable unqualified
    }

    Rectangle {
        id: card
        objectName: "pickerDialogCard"
        anchors.centerIn: parent
        width: 340
        height: column.implicitHeight + 36
        radius: 12
        color: Colors.surface
        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: column
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14
            Text {
                objectName: "pickerDialogTitle"
                text: root.title
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Colors.border
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 6
                    TextField {
                        id: field
                        objectName: "pickerDialogField"
                        Layout.fillWidth: true
                        placeholderText: root.placeholder
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        text: root.text
                        background: null
                        leftPadding: 0
                        FontScaled.size: 14
                        Accessible.name: root.placeholder
                        onTextEdited: root.edited(text)
                        Keys.onReturnPressed: root.confirmed()
                        Keys.onEnterPressed: root.confirmed()
                        // Tab goes round the card's own controls, never to the picker under it
                        // (a disabled confirm button is passed over).
                        KeyNavigation.backtab: confirmButton
                    }
                    AbstractButton {
                        id: clear
                        objectName: "pickerDialogClear"
                        visible: root.text.length > 0
                        implicitWidth: clearSymbol.size + 4
                        implicitHeight: clearSymbol.size + 4
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清除")
                        contentItem: Item { // qmllint disable deferred-property-id
                            SystemSymbol {
                                id: clearSymbol
                                anchors.centerIn: parent
                                name: "xmark.circle.fill"
                                size: AppFontScale.scaledSize(14, AppFontScale.level)
                                color: Colors.textTertiary
                            }
                        }
                        background: Rectangle { color: "transparent"; radius: 8; border.width: clear.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                        onClicked: {
                            root.cleared()
                            field.forceActiveFocus()
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                PCModalButton {
                    id: cancelButton
                    objectName: "pickerDialogCancel"
                    title: "取消"
                    onClicked: root.cancelled()
                    KeyNavigation.tab: confirmButton
                }
                PCModalButton {
                    id: confirmButton
                    objectName: "pickerDialogConfirm"
                    KeyNavigation.tab: field
                    KeyNavigation.backtab: cancelButton
                    title: root.confirmTitle
                    primary: true
                    enabled: root.confirmEnabled
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.confirmed()
                }
            }
        }
    }
}
