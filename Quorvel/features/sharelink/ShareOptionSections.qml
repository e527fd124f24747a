import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The ready dialog's option column: the summary card, validity and the expiry line, access
// code, autofill, receive count, access accounts, download without login and its traffic.
Column {
    id: root

    required property ShareDialogModel model

    readonly property real labelWidth: 96

    // The summary of what is shared.
    Item {
        width: parent.width
        height: card.height + 14

        Rectangle {
            id: card
            width: parent.width
            height: summary.implicitHeight + 20
            radius: 10
            color: Colors.cardBackground

            Row {
                id: summary
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                spacing: 10

                FileTypeIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: root.model.texts.iconName
                    size: 34
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44
                    spacing: 3

                    Text {
                        objectName: "summaryTitle"
                        width: parent.width
                        text: root.model.texts.shareTitle
                        elide: Text.ElideMiddle
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "summaryLine"
                        text: root.model.texts.summaryLine
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }

    // Validity.
    Row {
        topPadding: 4
        bottomPadding: 4
        spacing: 6

        ShareFieldLabel {
            width: root.labelWidth
            title: "有效期"
        }
        Row {
            spacing: 9

            Repeater {
                model: root.model.texts.durationOptions

                // qmllint disable unqualified
                ShareRadioOption {
                    required property var modelData
                    objectName: "duration_" + modelData.days
                    title: modelData.label
                    selected: root.model.expiryDays === modelData.days
                    onClicked: root.model.updateExpiry(modelData.days)
                }
                // qmllint enable unqualified
            }
        }
    }
    Text {
        objectName: "expiryLine"
        leftPadding: 104
        bottomPadding: 4
        text: root.model.texts.expiryText
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Access code.
    Row {
        topPadding: 4
        bottomPadding: 4
        spacing: 8

        ShareFieldLabel {
            width: root.labelWidth
            anchors.verticalCenter: parent.verticalCenter
            title: "访问码"
            help: "开启后，访问该链接需要先输入正确的访问码"
        }
        // The code and its button go under the choices where the row cannot hold them all
        // (English, a larger text size).
        Flow {
            id: codeFlow
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(codeChoices.implicitWidth + (codeValue.visible ? spacing + codeValue.implicitWidth : 0),
                            root.width - root.labelWidth - 8)
            spacing: 12
            readonly property real lineHeight: Math.max(codeChoices.implicitHeight, codeValue.implicitHeight)

            Row {
                id: codeChoices
                height: codeFlow.lineHeight
                spacing: 12

                ShareRadioOption {
                    objectName: "codeNone"
                    visible: !root.model.bindReceiveCode
                    anchors.verticalCenter: parent.verticalCenter
                    title: "无"
                    selected: root.model.codeType === "none"
                    onClicked: root.model.selectCodeType("none")
                }
                ShareRadioOption {
                    objectName: "codeRandom"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "随机码"
                    selected: root.model.codeType === "random"
                    onClicked: root.model.selectCodeType("random")
                }
                ShareRadioOption {
                    objectName: "codeCustom"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "自定义"
                    selected: root.model.codeType === "custom"
                    onClicked: root.model.requestCustomCode()
                }
            }
            Row {
                id: codeValue
                visible: root.model.codeType !== "none"
                height: codeFlow.lineHeight
                spacing: 12

                Rectangle {
                    objectName: "codeChip"
                    visible: root.model.codeType !== "none"
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 16
                    height: chipText.implicitHeight + 4
                    radius: 5
                    color: Colors.accentTint

                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: root.model.currentCode.length > 0 ? root.model.currentCode : "----"
                        color: Colors.accentText
                        font.family: "monospace"
                        font.letterSpacing: 2
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                ShareAccentButton {
                    objectName: "codeChange"
                    visible: root.model.codeType !== "none"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.model.codeType === "random" ? "arrow.triangle.2.circlepath" : "pencil"
                    title: root.model.codeType === "random" ? "换一个" : "变更"
                    onClicked: root.model.codeType === "random" ? root.model.changeRandomCode() : root.model.requestCustomCode()
                }
            }
        }
    }

    ShareSwitchRow {
        objectName: "autofillRow"
        width: parent.width
        title: "链接自动填充访问码"
        help: "开启后，分享的链接会带上访问码。老乡点链接能自动填充访问码"
        on: root.model.autofill
        caption: "开启后访问无需手动输入访问码"
        onFlipped: (value) => { root.model.autofill = value }
    }

    // Receive count.
    Column {
        topPadding: 4
        bottomPadding: 4
        spacing: 6

        Row {
            spacing: 8

            ShareFieldLabel {
                width: root.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                title: "接收次数"
                help: "接收次数：可设置转存或接收次数限制。超过此限制次数，链接将自动失效"
            }
            TextField {
                id: limitField
                objectName: "receiveLimitField"
                anchors.verticalCenter: parent.verticalCenter
                width: 110
                height: 28
                leftPadding: 10
                rightPadding: 10
                topPadding: 0
                bottomPadding: 0
                placeholderText: qsTr("默认不限制")
                placeholderTextColor: Colors.textTertiaryReadable
                color: Colors.textPrimary
                text: root.model.receive.receiveLimit
                inputMethodHints: Qt.ImhDigitsOnly
                FontScaled.size: 12.5
                Accessible.name: qsTr("接收次数")
                onTextEdited: root.model.receiveLimitEdited(text)
                onAccepted: root.model.commitReceiveLimit()
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: limitField.activeFocus ? 2 : 1
                    border.color: limitField.activeFocus ? Colors.accentMuted : Colors.border
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("次")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
            }
        }
        Row {
            leftPadding: 104
            spacing: 8

            Text {
                objectName: "receivedCountLine"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.receive.receivedCountLine
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ShareAccentButton {
                objectName: "resetReceived"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.triangle.2.circlepath"
                symbolSize: 11
                title: "重置接收次数"
                onClicked: root.model.resetReceivedCount()
            }
        }
    }

    // Access accounts.
    Item {
        width: parent.width
        height: Math.max(accessRow.implicitHeight, 22) + 8

        Row {
            id: accessRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            ShareFieldLabel {
                width: root.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                title: "访问账号"
                help: "访问账号：可设置指定账号才能打开分享链接，同时进行转存和下载"
            }
            Row {
                visible: root.model.access.accessContactCount > 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: -6

                Repeater {
                    model: root.model.access.accessAvatars

                    // qmllint disable unqualified
                    Rectangle {
                        required property var modelData
                        width: 22
                        height: 22
                        radius: 11
                        color: Colors.surface

                        CachedAvatar {
                            anchors.fill: parent
                            url: modelData.avatar
                            size: 22
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 11
                            color: "transparent"
                            border.width: 1.5
                            border.color: Colors.windowBackground
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Text {
                objectName: "accessCount"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: root.model.access.accessContactCount > 0 ? 8 : 0
                text: root.model.access.accessContactCount > 0 ? root.model.access.accessCountText : qsTr("不限制")
                color: root.model.access.accessContactCount > 0 ? Colors.accentText : Colors.textTertiaryReadable
                FontScaled.size: 12.5
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        AbstractButton {
            id: accessEdit
            objectName: "accessEdit"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("指定可访问该分享的 Zarn 账号")
            onClicked: root.model.showAccessAccounts = true
            background: Rectangle {
                radius: 11
                color: Colors.accentTint
                border.width: accessEdit.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Item {
                ClientIcon {
                    anchors.centerIn: parent
                    asset: "client_user_allow"
                    size: 14
                    color: Colors.accent
                }
            }
            AppHelp { text: qsTr("指定可访问该分享的 Zarn 账号") }
        }
    }

    ShareSwitchRow {
        objectName: "guestRow"
        width: parent.width
        title: "允许免登录下载"
        help: "免登录下载：接收者在文件分享页无需登录，即可下载。年费VIP及以上可设置免登录下载的有效期为“长期”。下载文件夹或大于200MB的文件时需使用Zarn浏览器。"
        on: root.model.guestDownload.guest
        caption: root.model.guestDownload.guest ? "接收方无需登录即可下载，消耗免登录流量" : "接收方需登录 Zarn 账号"
        onFlipped: root.model.toggleGuest()
    }

    // The traffic of download without login.
    Column {
        visible: root.model.guestDownload.guest
        leftPadding: 16

        Row {
            height: Math.max(28, implicitHeight)
            spacing: 6

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("免登录下载的总流量：")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            Text {
                objectName: "flowLimitValue"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.guestDownload.skipFlowLimitText.length === 0 || root.model.guestDownload.skipFlowLimitText === "0"
                      ? qsTr("不限制") : qsTr(root.model.guestDownload.skipFlowLimitText)
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ShareAccentButton {
                objectName: "flowLimitButton"
                anchors.verticalCenter: parent.verticalCenter
                clientIcon: "client_speed"
                title: "设置限制"
                onClicked: root.model.guestDownload.showFlowLimitDialog = true
            }
        }
        Row {
            height: Math.max(28, implicitHeight)
            spacing: 6

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("免登录下载流量统计：")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            Text {
                objectName: "flowUsedValue"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.guestDownload.skipFlowUsedText.length === 0 ? "0" : qsTr(root.model.guestDownload.skipFlowUsedText)
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ShareAccentButton {
                objectName: "flowDetailsButton"
                anchors.verticalCenter: parent.verticalCenter
                title: "流量消耗明细"
                onClicked: root.model.openFlowDetails()
            }
        }
    }
}
