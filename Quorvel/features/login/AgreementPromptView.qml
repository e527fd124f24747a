import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AgreementPromptView`: the consent card "服务协议和隐私政策指引", 320 wide on the surface
// colour with corner radius 16 and a soft shadow: the text with its two links, "不同意" and
// "同意并继续". A link of the text is never handed to the desktop: it comes out as openPage.
// From the keyboard the card holds the focus: "同意并继续" has it when the card opens, Tab walks
// ×, the text's links and the two buttons, Return and Enter agree unless Tab took the focus to
// another control, Escape declines as × does.
FocusScope {
    id: root

    required property LoginViewModel model

    signal agree()
    signal decline()
    signal openPage(url url)

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    focus: true

    Keys.onReturnPressed: root.agree()
    Keys.onEnterPressed: root.agree()
    Keys.onEscapePressed: root.decline()

    // Shadow: black at 18 %, radius 24, 8 points down, as stacked translucent rings.
    // qmllint disable unqualified
    Repeater {
        model: 6

        Rectangle {
            required property int index

            x: -index * 3
            y: 8 - index * 3
            width: root.width + index * 6
            height: root.height + index * 6
            radius: 16 + index * 3
            color: Qt.rgba(0, 0, 0, 0.18 / 6 * (1 - index / 6))
        }
    }
    // qmllint enable unqualified
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Colors.surface
    }

    Column {
        id: column

        width: parent.width

        Item {
            width: parent.width
            height: 22 + title.implicitHeight

            Text {
                id: title

                y: 22
                // Clear of the close button on both sides, so the title stays centred.
                x: 20 + closeButton.width + 4
                width: parent.width - 2 * x
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("服务协议和隐私政策指引")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: closeButton

                objectName: "agreementPromptClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: title.verticalCenter
                width: AppFontScale.scaledSize(12, AppFontScale.level) + 8
                height: width
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.decline()

                background: Item {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: closeButton.visualFocus ? Colors.accent : Colors.textTertiary
                    }
                }
            }
        }
        Text {
            id: consentText

            objectName: "agreementPromptText"
            x: 20
            topPadding: 16
            width: parent.width - 40
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            text: root.model.consent.consentText
            color: Colors.textPrimary
            linkColor: Colors.accentText
            lineHeightMode: Text.FixedHeight
            lineHeight: AppFontScale.scaledSize(13, AppFontScale.level) * 1.4 + 6
            FontScaled.size: 13
            // Told by the label and the link stops below.
            Accessible.ignored: true
            onLinkActivated: link => root.openPage(link)

            HoverHandler {
                cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
            }

            // The links as the keys and screen readers reach them: a stop over each, between the
            // close button and the card's buttons; Return or Space opens its page.
            TextLinkStops {
                textItem: consentText
                spoken: root.model.consent.consentSpokenText
                spokenObjectName: "agreementPromptSpoken"
                stopObjectName: "agreementPromptLink"
                onActivated: (link) => root.openPage(link)
            }
        }
        Row {
            x: 20
            topPadding: 20
            bottomPadding: 20
            width: parent.width - 40
            spacing: 12

            // qmllint disable unqualified
            Repeater {
                model: [
                    { "name": "agreementDecline", "title": "不同意", "primary": false },
                    { "name": "agreementAgree", "title": "同意并继续", "primary": true }
                ]

                AbstractButton {
                    id: button

                    required property var modelData

                    objectName: button.modelData.name
                    focus: button.modelData.primary
                    width: (parent.width - 12) / 2
                    height: 42
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(button.modelData.title)
                    onClicked: button.modelData.primary ? root.agree() : root.decline()

                    background: Rectangle {
                        radius: 10
                        color: button.modelData.primary ? Colors.accentFill : Colors.hoverFill
                        border.width: button.visualFocus ? 2 : 0
                        border.color: button.modelData.primary ? Colors.accentHover : Colors.accent
                    }
                    contentItem: Text {
                        leftPadding: 6
                        rightPadding: 6
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                        text: qsTr(button.modelData.title)
                        color: button.modelData.primary ? Colors.white : Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 14
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
