import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AppLockScreen`: covers the whole window while the lock holds. An opaque backdrop that takes
// every click, wheel turn and hover, and a card: the brand row, the lock badge, "已锁定", the
// password field (Return checks it, empty or not), the message row with "忘记密码？" and the
// unlock button. A wrong password empties the field, keeps the focus there, turns its border
// red, shows "密码错误，请重试" until a right one, and shakes the field.
Rectangle {
    id: root

    required property AppLockManager lock
    property bool failed: false
    // Flipped on every wrong attempt; each flip shakes the field once.
    property bool shake: false

    // The forgotten-password sheet's model while it shows over the screen (set by the host on
    // `forgotRequested`).
    property ForgotLockPasswordModel forgotModel: null

    signal forgotRequested()

    // The forgotten-password sheet ended: closed, and on success the lock opens.
    function finishForgot(succeeded: bool) {
        root.forgotModel = null
        if (succeeded) {
            field.text = ""
            root.failed = false
            root.lock.unlock()
        } else {
            field.forceActiveFocus()
        }
    }

    function attemptUnlock() {
        if (root.lock.verify(field.text)) {
            field.text = ""
            root.failed = false
            root.lock.unlock()
            return
        }
        root.failed = true
        field.text = ""
        field.forceActiveFocus()
        root.shake = !root.shake
    }

    color: Colors.windowBackground
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("已锁定")

    Component.onCompleted: field.forceActiveFocus()
    onShakeChanged: shaking.restart()

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: card
        objectName: "appLockCard"
        anchors.centerIn: parent
        width: 300 + 2 * 36
        height: column.implicitHeight + 2 * 40
        radius: 18
        color: Colors.surface
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.06)

        Column {
            id: column
            x: 36
            y: 40
            width: 300

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                bottomPadding: 24

                BundleImage {
                    anchors.verticalCenter: brand.verticalCenter
                    name: "zarnlogo"
                    size: 28
                }
                Text {
                    id: brand
                    text: qsTr("Quorvel")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1
                    FontScaled.size: 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 60
                height: 60
                radius: 30
                color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)

                SystemSymbol {
                    anchors.centerIn: parent
                    name: "lock.fill"
                    size: AppFontScale.scaledSize(26, AppFontScale.level)
                    color: Colors.accent
                }
            }
            Item {
                width: 1
                height: 16
            }
            Text {
                objectName: "appLockTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("已锁定")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 18
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                topPadding: 6
                bottomPadding: 22
                text: qsTr("请输入锁定密码以继续使用")
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                id: fieldRow
                objectName: "appLockFieldRow"
                property real shakePhase: 0
                width: parent.width
                height: 44
                radius: 10
                color: Colors.windowBackground
                border.width: 1
                border.color: root.failed ? Qt.rgba(1, 0.231, 0.188, 0.6)
                                          : (field.activeFocus ? Colors.accent : Colors.border)
                transform: Translate {
                    x: Math.sin(fieldRow.shakePhase * Math.PI * 4) * 6
                }

                NumberAnimation {
                    id: shaking
                    target: fieldRow
                    property: "shakePhase"
                    from: 0
                    to: 1
                    duration: 400
                    easing.type: Easing.OutQuad
                }
                SystemSymbol {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                    color: Colors.textTertiary
                }
                TextField {
                    id: field
                    objectName: "appLockPassword"
                    x: 14 + 18 + 10
                    width: parent.width - x - 14
                    anchors.verticalCenter: parent.verticalCenter
                    echoMode: TextInput.Password
                    placeholderText: qsTr("锁定密码")
                    placeholderTextColor: Colors.textTertiaryReadable
                    color: Colors.textPrimary
                    FontScaled.size: 14
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    Accessible.ignored: true
                    onAccepted: root.attemptUnlock()

                    SecureFieldAccessible {
                        field: field
                        name: qsTr("锁定密码")
                    }
                }
            }
            Item {
                id: messageRow

                // The message beside the link where both fit on one line; else the message on a
                // line of its own, the link under it. Worked out from the message as it shows
                // after a wrong password, so the row keeps its place either way.
                readonly property bool sideBySide: failedMetrics.advanceWidth + 8 + forgot.implicitWidth <= width

                objectName: "appLockMessageRow"
                width: parent.width
                height: (sideBySide ? Math.max(message.implicitHeight, forgot.implicitHeight)
                                    : message.implicitHeight + 4 + forgot.implicitHeight) + 16

                TextMetrics {
                    id: failedMetrics
                    font: message.font
                    text: qsTr("密码错误，请重试")
                }
                Text {
                    id: message
                    objectName: "appLockMessage"
                    y: 8
                    width: messageRow.sideBySide ? parent.width - forgot.width - 8 : parent.width
                    wrapMode: Text.Wrap
                    text: root.failed ? qsTr("密码错误，请重试") : " "
                    color: Colors.dangerText
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.failed ? text : ""
                }
                AbstractButton {
                    id: forgot
                    objectName: "appLockForgot"
                    anchors.right: parent.right
                    y: messageRow.sideBySide ? 8 : 8 + message.implicitHeight + 4
                    Accessible.role: Accessible.Link
                    Accessible.name: qsTr("忘记密码？")
                    onClicked: root.forgotRequested()
                    contentItem: Text {
                        text: qsTr("忘记密码？")
                        color: Colors.accentText
                        font.underline: forgot.visualFocus
                        FontScaled.size: 12
                    }
                }
            }
            Button {
                id: unlockButton
                objectName: "appLockUnlock"
                width: parent.width
                height: 42
                enabled: field.text.length > 0
                hoverEnabled: true
                text: qsTr("解 锁")
                Accessible.name: text
                onClicked: root.attemptUnlock()
                background: Rectangle {
                    radius: 21
                    color: !unlockButton.enabled ? Colors.accentMuted
                                                 : (unlockButton.hovered ? Colors.accentFillHover : Colors.accentFill)
                    border.width: unlockButton.visualFocus ? 2 : 0
                    border.color: Colors.textPrimary
                }
                contentItem: Text {
                    text: unlockButton.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.weight: Font.Medium
                    FontScaled.size: 15
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.forgotModel !== null
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.28)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Rectangle {
                anchors.centerIn: parent
                width: sheet.width
                height: sheet.height
                radius: 12
                color: Colors.surface

                ForgotAppLockPasswordSheet {
                    id: sheet
                    objectName: "appLockForgotSheet"
                    width: implicitWidth
                    height: implicitHeight
                    model: root.forgotModel
                    onDone: (succeeded) => root.finishForgot(succeeded)
                }
            }
        }
        // qmllint enable unqualified
    }
}
