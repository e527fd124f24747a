import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `VIPRequiredOverlay`: a members-only prompt over whatever it fills: a layer that takes every
// click (dimmed unless `showScrim` is off) and a card with the icon, the title, the description
// and the actions (the texts are string-table keys). `buy` tells which action was chosen (true:
// the primary one); "关闭" and Escape close it. The main window, the share sheet and the
// players draw their prompts with it, in the scheme of their window.
Rectangle {
    id: root

    required property string title
    required property string desc
    required property string primary
    property string secondary: ""
    // A client icon asset drawn above the title; none when empty.
    property string icon: ""
    property color iconColor: Colors.accent
    property bool showScrim: true

    signal buy(bool primary)
    signal closed()

    color: root.showScrim ? Qt.rgba(0, 0, 0, 0.42) : "transparent"
    Keys.onEscapePressed: root.closed()
    onVisibleChanged: {
        if (root.visible)
            primaryButton.forceActiveFocus()
    }
    Component.onCompleted: {
        if (root.visible)
            primaryButton.forceActiveFocus()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(420, root.width - 32)
        height: guide.implicitHeight + 48
        radius: 16
        color: Colors.surface

        Column {
            id: guide
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12

            Loader {
                active: root.icon.length > 0
                visible: active
                // qmllint disable unqualified
                sourceComponent: ClientIcon {
                    asset: root.icon
                    size: 40
                    color: root.iconColor
                }
                // qmllint enable unqualified
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr(root.title)
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr(root.desc)
                color: Colors.textSecondary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                spacing: 8
                Button {
                    id: primaryButton
                    objectName: "membershipGuidePrimary"
                    text: qsTr(root.primary)
                    FontScaled.size: 13
                    Accessible.name: text
                    onClicked: root.buy(true)
                }
                Button {
                    visible: root.secondary.length > 0
                    text: qsTr(root.secondary)
                    FontScaled.size: 13
                    Accessible.name: text
                    onClicked: root.buy(false)
                }
                Button {
                    objectName: "membershipGuideClose"
                    text: qsTr("关闭")
                    FontScaled.size: 13
                    Accessible.name: text
                    onClicked: root.closed()
                }
            }
        }
    }
}
