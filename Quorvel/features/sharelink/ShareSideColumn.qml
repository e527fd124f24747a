import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The ready dialog's right-hand column: the QR code for receiving the link with the app, the
// link with its copy button, and the five share channels.
Column {
    id: root

    required property ShareDialogModel model

    readonly property var channels: [
        {id: "fellow", icon: "share_zarnchat", title: "Zarn老乡"},
        {id: "wechat", icon: "wechat", title: "微信"},
        {id: "weibo", icon: "weibo", title: "微博"},
        {id: "qzone", icon: "qzone", title: "QQ空间"},
        {id: "command", icon: "copy", title: "复制口令"}
    ]

    spacing: 12

    // The widest word (or Chinese character, which may break anywhere) of all the channels'
    // names at the full size. Every name is drawn at the size at which this word fits a fifth of
    // the column, so the five read alike.
    WidestWord {
        id: widestWord
        // qmllint disable unqualified
        text: root.channels.map(c => qsTr(c.title)).join(" ")
        // qmllint enable unqualified
        size: 10.5
    }

    // The QR card.
    Rectangle {
        width: parent.width
        height: qrColumn.implicitHeight + 24
        radius: 12
        color: Colors.cardBackground

        Column {
            id: qrColumn
            y: 14
            width: parent.width

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 132
                height: 132
                radius: 8
                color: Colors.white

                ShareQRCode {
                    objectName: "shareQRCode"
                    anchors.centerIn: parent
                    width: 116
                    height: 116
                    text: root.model.texts.shareLink
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("二维码")
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    radius: 6
                    color: Colors.white

                    BundleImage {
                        anchors.centerIn: parent
                        name: "zarnlogo"
                        size: 22
                    }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 8
                text: qsTr("使用 Quorvel App 扫码接收")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "qrCodeLine"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 2
                textFormat: Text.StyledText
                text: root.model.texts.effectiveCode.length > 0
                      ? qsTr("访问码 ") + "<b><font color=\"" + Colors.accentText + "\">" + root.model.texts.effectiveCode + "</font></b>"
                      : qsTr("无需访问码")
                color: Colors.textPrimary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: root.model.texts.effectiveCode.length > 0 ? qsTr("访问码 ") + root.model.texts.effectiveCode : qsTr("无需访问码")
            }
        }
    }

    // The link card.
    Rectangle {
        width: parent.width
        height: linkColumn.implicitHeight + 20
        radius: 10
        color: Colors.cardBackground

        Column {
            id: linkColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 5

            Item {
                width: parent.width
                height: Math.max(linkHeader.implicitHeight, copyButton.implicitHeight)

                Text {
                    id: linkHeader
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("分享链接")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                }
                ShareAccentButton {
                    id: copyButton
                    objectName: "copyLinkButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.model.texts.shareLink.length > 0
                    symbol: "doc.on.doc"
                    title: "复制"
                    tooltip: "复制分享链接"
                    onClicked: root.model.copyLink()
                }
            }
            Text {
                objectName: "shareLinkText"
                width: parent.width
                text: root.model.texts.shareLink
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 3
                elide: Text.ElideRight
                font.family: "monospace"
                color: Colors.textPrimary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The channels.
    Row {
        width: parent.width

        Repeater {
            model: root.channels

            // qmllint disable unqualified
            AbstractButton {
                id: channel
                required property var modelData
                objectName: "channel_" + modelData.id
                width: root.width / root.channels.length
                implicitHeight: implicitContentHeight + 8
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr(modelData.title)
                onClicked: root.model.shareVia(modelData.id)
                background: Rectangle {
                    radius: 6
                    color: channel.hovered ? Colors.hoverFill : "transparent"
                    border.width: channel.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Column {
                    topPadding: 4
                    spacing: 5

                    BundleImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: channel.modelData.icon
                        size: 30
                    }
                    // The name wraps between its words, never inside one: a word wider than
                    // the fifth of the column (English at a larger text size) draws every name
                    // smaller, down to what fits.
                    Text {
                        objectName: "channelTitle"
                        width: channel.availableWidth
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTr(channel.modelData.title)
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 10.5 * Math.max(0.6, Math.min(1, channel.availableWidth / Math.max(1, widestWord.width)))
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
