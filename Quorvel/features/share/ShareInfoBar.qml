import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The receive sheet's information bar: the sharer's avatar, the share's title and the meta line
// (sharer and validity), and the three buttons that pass the link on ("复制链接", "二维码",
// "分享" with its channel popover).
Item {
    id: root

    required property ShareReceiveViewModel model_

    // The QR overlay in app mode (false) or WeChat mode (true).
    signal showQR(bool wechat)

    implicitHeight: Math.max(60, leading.implicitHeight + 16)

    Row {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32 - buttons.width - 12
        spacing: 10

        CachedAvatar {
            anchors.verticalCenter: parent.verticalCenter
            url: root.model_.ownerFace
            size: 36
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 46
            spacing: 2

            Text {
                objectName: "shareTitle"
                width: parent.width
                text: root.model_.shareTitle
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 14
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // The validity goes under the sharer where the line cannot hold both (English, a
            // larger text size); the dot between them stands only where both share the line.
            Flow {
                id: sharerFlow
                readonly property bool oneLine: sharer.implicitWidth + dot.implicitWidth + expiry.implicitWidth
                                                + 2 * sharerFlow.spacing <= sharerFlow.width
                width: parent.width
                spacing: 8

                Text {
                    id: sharer
                    objectName: "sharerLine"
                    text: root.model_.sharerLine
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: dot
                    objectName: "sharerDot"
                    visible: root.model_.expiryText.length > 0 && sharerFlow.oneLine
                    text: "·"
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                }
                Text {
                    id: expiry
                    objectName: "expiryText"
                    visible: root.model_.expiryText.length > 0
                    text: root.model_.expiryText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        SharePillButton {
            objectName: "copyLinkButton"
            symbol: "link"
            title: "复制链接"
            onClicked: root.model_.copyLink()
        }
        SharePillButton {
            objectName: "qrButton"
            symbol: "qrcode"
            title: "二维码"
            onClicked: root.showQR(false)
        }
        SharePillButton {
            id: shareButton
            objectName: "shareChannelsButton"
            symbol: "square.and.arrow.up"
            title: "分享"
            onClicked: channels.open()

            Popup {
                id: channels
                objectName: "shareChannelPanel"
                y: shareButton.height + 6
                x: shareButton.width - width
                padding: 20
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                background: Rectangle {
                    radius: 10
                    color: Colors.surface
                    border.width: 1
                    border.color: Colors.border
                }
                Row {
                    spacing: 16

                    Repeater {
                        model: [
                            {id: "fellow", icon: "share_zarnchat", title: "Zarn老乡"},
                            {id: "wechat", icon: "wechat", title: "微信"},
                            {id: "weibo", icon: "weibo", title: "微博"},
                            {id: "qzone", icon: "qzone", title: "QQ空间"},
                            {id: "command", icon: "copy", title: "复制口令"}
                        ]

                        AbstractButton {
                            id: channel
                            required property var modelData
                            // The title's width on one line.
                            property real titleWidth: 0

                            objectName: "channel_" + channel.modelData.id
                            // 56 wide; a longer title (English, a larger text size) widens its
                            // item up to 80 and wraps between words beyond that.
                            width: Math.max(56, Math.min(channel.titleWidth, 80))
                            implicitHeight: implicitContentHeight
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr(channel.modelData.title)
                            onClicked: {
                                channels.close();
                                const id = channel.modelData.id;
                                if (id === "fellow")
                                    root.model_.copyLink();
                                else if (id === "wechat")
                                    root.showQR(true);
                                else if (id === "command")
                                    root.model_.copyCommand();
                                else
                                    root.model_.shareToWeb(id);
                            }
                            background: Rectangle {
                                radius: 6
                                color: "transparent"
                                border.width: channel.visualFocus ? 2 : 0
                                border.color: Colors.accentMuted
                            }
                            contentItem: Column {
                                spacing: 7

                                BundleImage {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: channel.modelData.icon
                                    size: 34
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                    text: qsTr(channel.modelData.title)
                                    color: Colors.textSecondaryReadable
                                    FontScaled.size: 10.5
                                    onImplicitWidthChanged: channel.titleWidth = implicitWidth
                                    Component.onCompleted: channel.titleWidth = implicitWidth
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
