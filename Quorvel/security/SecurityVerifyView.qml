import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SecurityVerifyView`: "安全验证" with six digit boxes over one hidden entry field, the notes,
// "验证中…" while the key is checked, the error text, "忘记密码？" and a close button. The
// boxes shake while an error is shown.
Rectangle {
    id: root

    required property SecurityVerifyViewModel model

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    radius: 12
    color: Colors.surface

    Connections {
        target: root.model
        function onRefocusRequested() { entry.forceActiveFocus() }
    }

    IconButton {
        objectName: "securityVerifyClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        asset: "client_close"
        accessibleName: qsTr("关闭")
        onClicked: root.model.close()
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 14

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("安全验证")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 18
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        // qmllint disable unqualified
        Repeater {
            model: root.model.safetyNotes

            Text {
                required property string modelData
                width: column.width
                text: modelData
                wrapMode: Text.Wrap
                color: Colors.textSecondary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            id: boxes
            width: column.width
            height: 48

            Row {
                id: digits
                x: (boxes.width - width) / 2
                spacing: 8

                SequentialAnimation on x {
                    running: root.model.shake
                    loops: 1
                    NumberAnimation { to: (boxes.width - digits.width) / 2 - 8; duration: 50 }
                    NumberAnimation { to: (boxes.width - digits.width) / 2 + 8; duration: 100 }
                    NumberAnimation { to: (boxes.width - digits.width) / 2 - 8; duration: 100 }
                    NumberAnimation { to: (boxes.width - digits.width) / 2 + 8; duration: 100 }
                    NumberAnimation { to: (boxes.width - digits.width) / 2; duration: 50 }
                }

                Repeater {
                    model: root.model.maxDigits

                    Rectangle {
                        id: box
                        required property int index
                        width: 40
                        height: 48
                        radius: 8
                        color: Colors.subtleFill
                        border.width: entry.activeFocus && box.index === root.model.code.length ? 2 : 1
                        border.color: root.model.phase === SecurityVerifyViewModel.Error ? Colors.danger
                                      : (entry.activeFocus && box.index === root.model.code.length ? Colors.accent : Colors.border)

                        Text {
                            anchors.centerIn: parent
                            text: box.index < root.model.code.length ? "●" : ""
                            color: Colors.textPrimary
                            FontScaled.size: 16
                        }
                    }
                }
            }
            TextInput {
                id: entry
                objectName: "securityVerifyEntry"
                anchors.fill: parent
                opacity: 0
                focus: true
                maximumLength: root.model.maxDigits
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                readOnly: root.model.phase !== SecurityVerifyViewModel.Input
                text: root.model.code
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("安全密钥")
                Accessible.passwordEdit: true
                onTextEdited: root.model.setText(text)
            }
        }
        // qmllint enable unqualified
        Text {
            objectName: "securityVerifyStatus"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: root.model.phase === SecurityVerifyViewModel.Verifying ? qsTr("验证中…")
                  : root.model.phase === SecurityVerifyViewModel.Success ? qsTr("验证成功")
                  : root.model.errorText
            color: root.model.phase === SecurityVerifyViewModel.Success ? Colors.success
                   : root.model.phase === SecurityVerifyViewModel.Verifying ? Colors.textSecondary : Colors.danger
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AbstractButton {
            id: forgot
            objectName: "securityVerifyForgot"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("忘记密码？")
            onClicked: root.model.forgot()
            contentItem: Text {
                text: qsTr("忘记密码？")
                color: Colors.accent
                FontScaled.size: 12
            }
            background: null
        }
    }
}
