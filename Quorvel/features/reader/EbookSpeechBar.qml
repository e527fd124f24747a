import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The bar of read-aloud: play or pause, stop, the rate menu and the voice menu per language,
// in a capsule, in the reader theme's text colour on the theme's paper (on the window's own
// background a light theme's dark text would vanish in the dark appearance, and a dark theme's
// light text in the light one).
Item {
    id: root

    required property EbookSpeechController speech
    required property color textColor
    property color fillColor: Colors.windowBackground

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 16 + 8

    Rectangle {
        width: parent.width
        height: parent.height - 8
        objectName: "speechBarCapsule"
        radius: height / 2
        color: root.fillColor
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.1)
    }
    Row {
        id: row

        x: 16
        y: 8
        spacing: 14

        EbookBarButton {
            objectName: "speechPlayPause"
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool speaking: root.speech.stateName === "speaking"
            asset: speaking ? "client_audio_player_pause" : "client_audio_player_play"
            iconSize: speaking ? 11.956521739130434 : 12.5
            iconColor: root.textColor
            title: speaking ? qsTr("暂停") : qsTr("继续")
            onClicked: root.speech.togglePlayback()
        }
        EbookBarButton {
            objectName: "speechStop"
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_audio_player_stop"
            iconSize: 14.666666666666666
            iconColor: root.textColor
            title: qsTr("停止朗读")
            onClicked: root.speech.stopReading()
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 16
            color: Colors.divider
        }
        AbstractButton {
            id: rateButton

            objectName: "speechRate"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth + 20
            leftPadding: 10
            rightPadding: 10
            implicitHeight: 28
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: root.speech.rateLabel
            onClicked: rateMenu.popup(rateButton, 0, rateButton.height)

            background: Rectangle {
                radius: 8
                color: rateButton.hovered ? Colors.hoverFill : "transparent"
                border.width: rateButton.visualFocus ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Row {
                spacing: 6

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_speed"
                    size: 14
                    color: root.textColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.speech.rateLabel
                    color: root.textColor
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
            }
            AppHelp {
                text: qsTr("播放倍速")
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 16
            color: Colors.divider
        }
        AbstractButton {
            id: voiceButton

            objectName: "speechVoice"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth + 20
            leftPadding: 10
            rightPadding: 10
            implicitHeight: 28
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("音色")
            onClicked: voiceMenu.popup(voiceButton, 0, voiceButton.height)

            background: Rectangle {
                radius: 8
                color: voiceButton.hovered ? Colors.hoverFill : "transparent"
                border.width: voiceButton.visualFocus ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Row {
                spacing: 6

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_user"
                    size: 14
                    color: root.textColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("音色")
                    color: root.textColor
                    FontScaled.size: 12
                }
            }
        }
    }
    Menu {
        id: rateMenu

        title: qsTr("语速菜单")
        objectName: "speechRateMenu"

        Repeater {
            model: root.speech.rates

            // qmllint disable unqualified
            MenuItem {
                required property var modelData

                text: modelData.text
                checkable: true
                checked: modelData.checked
                Accessible.name: modelData.text
                onTriggered: root.speech.chooseRate(modelData.raw)
            }
            // qmllint enable unqualified
        }
    }
    Menu {
        id: voiceMenu

        title: qsTr("发音人菜单")
        objectName: "speechVoiceMenu"

        MenuItem {
            visible: root.speech.zhVoices.length > 0
            height: visible ? implicitHeight : 0
            enabled: false
            text: qsTr("中文")
        }
        Repeater {
            model: root.speech.zhVoices

            // qmllint disable unqualified
            MenuItem {
                required property var modelData

                text: modelData.name
                checkable: true
                checked: modelData.checked
                Accessible.name: modelData.name
                onTriggered: root.speech.chooseZhVoice(modelData.identifier)
            }
            // qmllint enable unqualified
        }
        MenuItem {
            visible: root.speech.enVoices.length > 0
            height: visible ? implicitHeight : 0
            enabled: false
            text: qsTr("英文")
        }
        Repeater {
            model: root.speech.enVoices

            // qmllint disable unqualified
            MenuItem {
                required property var modelData

                text: modelData.name
                checkable: true
                checked: modelData.checked
                Accessible.name: modelData.name
                onTriggered: root.speech.chooseEnVoice(modelData.identifier)
            }
            // qmllint enable unqualified
        }
    }
}
