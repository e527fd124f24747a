import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SecurityVerifyView`: the entry of a six-digit security key. Title "安全验证" with a close
// button, the safety notes, one box per digit (a dot for each typed digit; the digits
// themselves are never drawn), the state line ("验证中…", "验证通过" or the error in red) and
// the link "忘记密码？". Typed keys go to the model, which checks the key once it is whole; the
// row of boxes shakes while the model says so.
Rectangle {
    id: root

    required property SecurityVerifyViewModel model

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 2 * 24
    radius: 12
    color: Colors.surface

    Connections {
        target: root.model
        function onFocusRequested() { entry.forceActiveFocus() }
    }

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 2 * 24
        spacing: 14

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, closeButton.height)

            Text {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("安全验证")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: closeButton
                objectName: "securityVerifyClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.model.close()
                background: Rectangle {
                    radius: 12
                    color: closeButton.hovered ? Colors.hoverFill : "transparent"
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 12
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Column {
            width: parent.width
            spacing: 4

            // qmllint disable unqualified
            Repeater {
                model: root.model.safetyNotes

                Text {
                    required property string modelData
                    objectName: "securityNote"
                    width: parent.width
                    text: "· " + qsTr(modelData)
                    color: Colors.textSecondaryReadable
                    wrapMode: Text.Wrap
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr(modelData)
                }
            }
            // qmllint enable unqualified
        }
        Item {
            id: entry
            objectName: "securityKeyEntry"
            width: parent.width
            height: 48
            focus: true
            activeFocusOnTab: true
            // Its stand-in below speaks for it: Qt Quick names no password field.
            Accessible.ignored: true
            // The box the next digit goes to, the last one once all are typed: it shows the focus.
            readonly property int currentBox: Math.min(root.model.codeLength, root.model.maxDigits - 1)
            Keys.onPressed: (event) => {
                if (event.matches(StandardKey.Paste)) {
                    root.model.pasteClipboard()
                    event.accepted = true
                    return
                }
                event.accepted = root.model.keyPressed(event.key, event.text)
            }

            Row {
                id: boxes
                objectName: "securityKeyBoxes"
                readonly property real boxSize: Math.min(44, (entry.width - 5 * 10) / 6)
                anchors.verticalCenter: parent.verticalCenter
                x: (entry.width - boxes.implicitWidth) / 2 + shakeOffset.offset
                spacing: 10

                QtObject {
                    id: shakeOffset
                    property real offset: 0
                }
                SequentialAnimation {
                    running: root.model.shake
                    loops: Animation.Infinite
                    onStopped: shakeOffset.offset = 0
                    NumberAnimation { target: shakeOffset; property: "offset"; to: 8; duration: 50 }
                    NumberAnimation { target: shakeOffset; property: "offset"; to: -8; duration: 100 }
                    NumberAnimation { target: shakeOffset; property: "offset"; to: 0; duration: 50 }
                }

                // qmllint disable unqualified
                Repeater {
                    model: root.model.maxDigits

                    Rectangle {
                        required property int index
                        width: boxes.boxSize
                        height: boxes.boxSize
                        radius: 8
                        color: Colors.cardBackground
                        border.width: index === entry.currentBox && entry.activeFocus ? 2 : 1
                        border.color: root.model.phase === SecurityVerifyViewModel.Error ? Colors.red
                                      : index === entry.currentBox && entry.activeFocus ? Colors.accent
                                      : Colors.border

                        Rectangle {
                            anchors.centerIn: parent
                            visible: index < root.model.codeLength
                            width: 10
                            height: 10
                            radius: 5
                            color: Colors.textPrimary
                        }
                    }
                }
                // qmllint enable unqualified
            }
            TapHandler {
                onTapped: entry.forceActiveFocus()
            }
            SecureFieldAccessible {
                field: entry
                name: qsTr("安全密钥")
            }
        }
        Text {
            objectName: "securityVerifyState"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.phase === SecurityVerifyViewModel.Verifying ? qsTr("验证中…")
                  : root.model.phase === SecurityVerifyViewModel.Success ? qsTr("验证通过")
                  : root.model.errorText
            color: root.model.phase === SecurityVerifyViewModel.Success ? Colors.successText
                   : root.model.errorText.length > 0 && root.model.phase !== SecurityVerifyViewModel.Verifying
                     ? Colors.dangerText : Colors.textSecondaryReadable
            wrapMode: Text.Wrap
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AbstractButton {
            id: forgot
            objectName: "securityVerifyForgot"
            anchors.horizontalCenter: parent.horizontalCenter
            hoverEnabled: true
            padding: 0
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("忘记密码？")
            onClicked: root.model.forgot()
            background: Item {}
            contentItem: Text {
                text: qsTr("忘记密码？")
                color: Colors.accentText
                font.underline: forgot.hovered || forgot.visualFocus
                FontScaled.size: 12
            }
        }
    }
}
