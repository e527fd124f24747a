import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `VIPRequiredOverlay`: a membership prompt as a floating card 400 wide: a dark header 156 high
// with confetti, the prompt's illustration and a close button, then the title, the description
// and one or two buttons (the secondary one outlined, left of the filled primary one), over a
// dimming scrim unless `showScrim` is off. The texts are string-table keys. `buy` tells which
// action was chosen (true: the primary one); the close button, a click on the scrim and Escape
// close it. The main window, the share sheets, the preview window and the players draw their
// prompts with it, in the scheme of their window; the header keeps its colours in both.
Item {
    id: root

    required property string title
    required property string desc
    required property string primary
    property string secondary: ""
    // The header's illustration: "diamond", "space" or "download".
    property string guideIcon: "diamond"
    property bool showScrim: true
    readonly property real cardWidth: 400

    signal buy(bool primary)
    signal closed()

    Keys.onEscapePressed: root.closed()
    onVisibleChanged: {
        if (root.visible)
            primaryButton.forceActiveFocus()
    }
    Component.onCompleted: {
        if (root.visible)
            primaryButton.forceActiveFocus()
    }

    Rectangle {
        objectName: "membershipGuideScrim"
        anchors.fill: parent
        visible: root.showScrim
        color: Qt.rgba(0, 0, 0, 0.42)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: root.closed()
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Rectangle {
        id: card
        objectName: "membershipGuideCard"
        anchors.centerIn: parent
        width: root.cardWidth
        height: header.height + body.implicitHeight
        radius: 18
        color: Colors.surface
        clip: true

        // The card takes its clicks: nothing reaches the scrim under it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Item {
            id: header
            objectName: "membershipGuideHeader"
            width: root.cardWidth
            height: 156
            clip: true

            // The header's top corners are the card's; its lower edge is square.
            Rectangle {
                width: parent.width
                height: parent.height + 18
                radius: 18
                gradient: Gradient {
                    GradientStop { position: 0; color: "#112B57" }
                    GradientStop { position: 156 / 174; color: "#17376A" }
                }
            }
            Repeater {
                model: [
                    { x: 94, y: 48, w: 8, h: 4, c: "#FF8EB2", r: -48 },
                    { x: 58, y: 87, w: 6, h: 10, c: "#6CE8F5", r: -30 },
                    { x: 118, y: 72, w: 8, h: 4, c: "#F9D94E", r: 48 },
                    { x: 300, y: 38, w: 8, h: 4, c: "#6CE8F5", r: 12 },
                    { x: 310, y: 90, w: 8, h: 4, c: "#F9D94E", r: -42 },
                    { x: 346, y: 58, w: 10, h: 4, c: "#FF8EB2", r: 34 }
                ]
                // qmllint disable unqualified
                delegate: Rectangle {
                    required property var modelData
                    x: modelData.x - modelData.w / 2
                    y: modelData.y - modelData.h / 2
                    width: modelData.w
                    height: modelData.h
                    radius: Math.min(width, height) / 2
                    color: modelData.c
                    rotation: modelData.r
                    opacity: 0.95
                }
                // qmllint enable unqualified
            }
            BundleImage {
                objectName: "membershipGuideIllustration"
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height - 118 + 14
                name: root.guideIcon === "space" ? "vip_space"
                    : root.guideIcon === "download" ? "vip_no_login_download" : "vip_diamond"
                size: 118
            }
            AbstractButton {
                id: closeButton
                objectName: "membershipGuideClose"
                x: parent.width - width - 12
                y: 12
                width: 28
                height: 28
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.closed()
                background: Rectangle {
                    radius: 14
                    color: "transparent"
                    border.width: closeButton.activeFocus ? 2 : 0
                    border.color: Colors.white
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(14, AppFontScale.level)
                        color: Colors.white
                    }
                }
            }
        }

        Column {
            id: body
            y: header.height
            x: 28
            width: root.cardWidth - 56
            topPadding: 16
            bottomPadding: 20

            Text {
                objectName: "membershipGuideTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr(root.title)
                color: Colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 18
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                width: 1
                height: 10
            }
            Text {
                objectName: "membershipGuideDesc"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: fontInfo.pixelSize * 1.2 + 4
                text: qsTr(root.desc)
                color: Colors.textSecondaryReadable
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                width: 1
                height: 20
            }
            Row {
                width: parent.width
                spacing: 12

                AbstractButton {
                    id: secondaryButton
                    objectName: "membershipGuideSecondary"
                    visible: root.secondary.length > 0
                    width: (parent.width - 12) / 2
                    implicitHeight: Math.max(42, secondaryButton.contentItem.implicitHeight + 16)
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(root.secondary)
                    onClicked: root.buy(false)
                    background: Rectangle {
                        radius: 6
                        color: "transparent"
                        border.width: secondaryButton.activeFocus ? 2 : 1
                        border.color: Colors.accent
                    }
                    contentItem: Text {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr(root.secondary)
                        color: Colors.accentText
                        font.weight: Font.DemiBold
                        FontScaled.size: 16
                    }
                }
                AbstractButton {
                    id: primaryButton
                    objectName: "membershipGuidePrimary"
                    width: secondaryButton.visible ? (parent.width - 12) / 2 : parent.width
                    implicitHeight: Math.max(42, primaryButton.contentItem.implicitHeight + 16)
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(root.primary)
                    onClicked: root.buy(true)
                    Keys.onReturnPressed: root.buy(true)
                    background: Rectangle {
                        radius: 6
                        color: Colors.accentFill
                        border.width: primaryButton.activeFocus ? 2 : 0
                        border.color: Colors.accentHover
                    }
                    contentItem: Text {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr(root.primary)
                        color: Colors.white
                        font.weight: Font.DemiBold
                        FontScaled.size: 16
                    }
                }
            }
        }
    }
}
