import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SecurityKeyPrompt`: the six-digit security key of a payment, laid over the checkout sheet
// while the model asks for it. A dimmed backdrop that keeps the prompt open, and a card: the
// title, the payment's explanation, six cells (a dot per typed digit; the cell that takes the
// next one outlined in orange), the model's error, "取消" (Escape) and "确定", and the link to
// the key's settings page. The sixth digit hands the key to the model by itself; the model's
// error empties the cells. The key is never drawn and is not kept once handed over.
Item {
    id: root

    required property PurchaseCenterModel model
    required property int kind
    property string digits: ""
    readonly property bool dark: Colors.scheme === Colors.Dark

    signal keySettingsRequested()

    // Keeps the field's number characters (at most six); the sixth submits them once.
    function handleInput(text: string) {
        const kept = root.model.payment.key.keyDigits(text)
        if (kept !== text) {
            field.text = kept
            return
        }
        root.digits = kept
        if (kept.length === 6)
            root.model.payment.key.submit(kept)
    }
    function submitIfComplete() {
        if (root.digits.length === 6 && !root.model.payment.key.verifying)
            root.model.payment.key.submit(root.digits)
    }
    function clearDigits() {
        field.text = ""
        root.digits = ""
    }

    Keys.onEscapePressed: root.model.payment.key.cancel()

    Connections {
        target: root.model ? root.model.payment.key : null
        property string shownError: ""
        function onPromptErrorChanged() {
            const error = root.model.payment.key.promptError
            if (error.length > 0 && error !== shownError)
                root.clearDigits()
            shownError = error
        }
    }

    // The caret goes to the key field on the next turn, once the card is shown.
    Timer {
        interval: 0
        running: true
        onTriggered: field.forceActiveFocus()
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.28)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }
    Rectangle {
        id: card
        objectName: "securityKeyPromptCard"
        anchors.centerIn: parent
        width: 380
        height: column.implicitHeight + 2 * 24
        radius: 12
        color: Colors.surface
        border.width: root.dark ? 1 : 0
        border.color: Colors.border

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("安全验证")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.kind === PurchaseCenterModel.KeyPromptKind.korrin
                      ? qsTr("Korrin支付金额超过免密额度，请输入安全密钥") : qsTr("使用钱包余额支付需验证安全密钥")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: cells.implicitWidth
                height: 44

                Row {
                    id: cells
                    spacing: 10

                    // qmllint disable unqualified
                    Repeater {
                        model: 6

                        Rectangle {
                            id: cell
                            required property int index
                            objectName: "securityKeyCell" + cell.index
                            width: 40
                            height: 44
                            radius: 8
                            color: Colors.windowBackground
                            border.width: 1.5
                            border.color: cell.index === root.digits.length && field.activeFocus
                                          ? (root.dark ? "#FF8A3D" : "#FF6A00") : Colors.borderSubtle

                            Text {
                                anchors.centerIn: parent
                                text: cell.index < root.digits.length ? "●" : ""
                                color: Colors.textPrimary
                                font.bold: true
                                FontScaled.size: 16
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: field.forceActiveFocus()
                }
                TextInput {
                    id: field
                    objectName: "securityKeyField"
                    anchors.fill: parent
                    opacity: 0.02
                    echoMode: TextInput.Password
                    color: "transparent"
                    Accessible.ignored: true
                    onTextChanged: root.handleInput(field.text)
                    onAccepted: root.submitIfComplete()
                }
                SecureFieldAccessible {
                    field: field
                    name: qsTr("安全密钥")
                }
            }
            Text {
                objectName: "securityKeyError"
                width: parent.width
                visible: root.model.payment.key.promptError.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.model.payment.key.promptError
                color: root.dark ? "#FF6B6B" : "#C62828"
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12

                Button {
                    objectName: "securityKeyCancel"
                    text: qsTr("取消")
                    FontScaled.size: 13
                    Accessible.name: text
                    onClicked: root.model.payment.key.cancel()
                }
                Button {
                    id: confirm
                    objectName: "securityKeyConfirm"
                    enabled: root.digits.length === 6 && !root.model.payment.key.verifying
                    text: qsTr("确定")
                    FontScaled.size: 13
                    Accessible.name: text
                    palette.button: confirm.enabled ? Colors.accentFill : Colors.accentMuted
                    palette.buttonText: "white"
                    onClicked: root.model.payment.key.submit(root.digits)
                    contentItem: Row {
                        spacing: 6

                        BusyIndicator {
                            visible: root.model.payment.key.verifying
                            running: visible
                            width: 14
                            height: 14
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            width: Math.max(implicitWidth, 72 - (root.model.payment.key.verifying ? 20 : 0))
                            horizontalAlignment: Text.AlignHCenter
                            text: confirm.text
                            color: "white"
                            font: confirm.font
                        }
                    }
                }
            }
            AbstractButton {
                id: link
                objectName: "securityKeySettings"
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("忘记安全密钥？")
                onClicked: root.keySettingsRequested()
                contentItem: Text {
                    text: qsTr("忘记安全密钥？")
                    color: Colors.accentText
                    font.underline: link.hovered || link.visualFocus
                    FontScaled.size: 11
                }
            }
        }
    }
}
