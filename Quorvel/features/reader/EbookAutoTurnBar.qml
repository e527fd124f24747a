import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The bar of automatic reading: pause or resume, stop, and the speed from "慢" to "快" with its
// step, in a capsule.
Item {
    id: root

    required property EbookReaderViewModel view

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 16 + 10

    Rectangle {
        width: parent.width
        height: parent.height - 10
        radius: height / 2
        color: Colors.windowBackground
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
    Row {
        id: row

        x: 16
        y: 8
        spacing: 12

        EbookBarButton {
            objectName: "autoTurnPause"
            anchors.verticalCenter: parent.verticalCenter
            asset: root.view.autoTurn.paused ? "client_audio_player_play" : "client_audio_player_pause"
            iconSize: root.view.autoTurn.paused ? 12.5 : 275 / 23
            title: root.view.autoTurn.paused ? qsTr("继续自动阅读") : qsTr("暂停自动阅读")
            onClicked: root.view.autoTurn.togglePause()
        }
        EbookBarButton {
            objectName: "autoTurnStop"
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_audio_player_stop"
            iconSize: 44 / 3
            title: qsTr("停止自动阅读")
            onClicked: root.view.autoTurn.stop()
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 16
            color: Colors.border
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("慢")
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
        }
        Slider {
            id: speed

            objectName: "autoTurnSpeed"
            anchors.verticalCenter: parent.verticalCenter
            width: 140
            from: 1
            to: 9
            stepSize: 1
            value: root.view.autoTurn.speed
            Accessible.name: root.view.autoTurn.speedText
            onMoved: root.view.autoTurn.speed = speed.value
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("快")
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
        }
        Text {
            objectName: "autoTurnStep"
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.autoTurn.speedText
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
