import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `WebLoginAuthConfirmSheet`: a web page asks to sign in with the current account. The account,
// the countdown (or the last failure, in red) and "拒绝" (Escape) and "确认登录". The model
// decides and ends the request; the sheet only shows it.
Rectangle {
    id: root

    required property WebLoginAuthConfirmModel model

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 60
    radius: 12
    color: Colors.surface

    Column {
        id: column
        x: 30
        y: 30
        width: parent.width - 60

        Row {
            x: (parent.width - width) / 2
            spacing: 10
            BundleImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "zarnlogo_square"
                size: 34
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quorvel"
                color: Colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 19
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item { width: 1; height: 22 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Quorvel网页版请求使用当前账号登录")
            color: Colors.textPrimary
            font.weight: Font.Bold
            FontScaled.size: 21
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 24 }
        Rectangle {
            width: parent.width
            height: card.implicitHeight + 44
            radius: 14
            color: Colors.surface
            border.width: 1
            border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.25)
            Row {
                id: card
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40
                spacing: 18
                CachedAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 66
                    url: root.model.avatarURL
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.width - 66 - 18
                    spacing: 8
                    Row {
                        width: parent.width
                        spacing: 10
                        Text {
                            objectName: "webLoginName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - tag.width - 10)
                            text: root.model.userName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Colors.textPrimary
                            font.weight: Font.Bold
                            FontScaled.size: 18
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Rectangle {
                            id: tag
                            anchors.verticalCenter: parent.verticalCenter
                            width: tagText.implicitWidth + 18
                            height: tagText.implicitHeight + 8
                            radius: 7
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.45)
                            Text {
                                id: tagText
                                anchors.centerIn: parent
                                text: qsTr("当前账号")
                                color: Colors.accentText
                                FontScaled.size: 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Text {
                        objectName: "webLoginAccount"
                        text: qsTr("Zarn账号：") + root.model.accountId
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 15
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        Item { width: 1; height: 26 }
        Item {
            id: countdownArea
            width: parent.width
            height: Math.max(countdown.implicitHeight, failure.implicitHeight)
            Row {
                id: countdown
                objectName: "webLoginCountdown"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.model.failureText.length === 0
                spacing: 7
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock"
                    size: 13
                    color: Colors.textSecondary
                }
                Text {
                    id: countdownText
                    objectName: "webLoginCountdownText"
                    anchors.verticalCenter: parent.verticalCenter
                    // One line, shrinking to 0.85 of its size when short of room; a text
                    // longer still (English at a larger text size) goes on to a second line
                    // rather than past the sheet.
                    width: Math.min(countdownText.implicitWidth, countdownArea.width - 13 - 7)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    text: root.model.countdownBefore + "<font color=\"" + Colors.accentText + "\">" + root.model.remaining
                          + "</font>" + root.model.countdownAfter
                    color: Colors.textSecondaryReadable
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: countdownText.font.pointSize * 0.85
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.model.countdownBefore + root.model.remaining + root.model.countdownAfter
                }
            }
            Text {
                id: failure
                objectName: "webLoginFailure"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(failure.implicitWidth, countdownArea.width)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: root.model.failureText.length > 0
                text: qsTr(root.model.failureText)
                color: Colors.dangerText
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item { width: 1; height: 26 }
        Row {
            x: 22
            width: parent.width - 44
            spacing: 14
            AbstractButton {
                id: refuse
                objectName: "webLoginRefuse"
                width: (parent.width - 14) / 2
                height: 46
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("拒绝")
                onClicked: root.model.refuse()
                background: Rectangle {
                    radius: 12
                    color: Colors.surface
                    border.width: refuse.visualFocus ? 2 : 1
                    border.color: refuse.visualFocus ? Colors.accentMuted : Colors.border
                }
                contentItem: Text {
                    text: qsTr("拒绝")
                    color: Colors.textPrimary
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 16
                }
            }
            AbstractButton {
                id: confirm
                objectName: "webLoginConfirm"
                width: (parent.width - 14) / 2
                height: 46
                enabled: !root.model.confirming
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("确认登录")
                onClicked: root.model.confirm()
                background: Rectangle {
                    radius: 12
                    color: root.model.confirming ? Colors.accentMuted : Colors.accentFill
                    border.width: confirm.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr("确认登录")
                    color: Colors.white
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 16
                }
            }
        }
    }
}
