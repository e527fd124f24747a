import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The audio file's small bar: play and pause, the position slider and both times.
Rectangle {
    id: root

    property url source
    property var headers: ({})
    readonly property alias player: player

    implicitWidth: 420
    implicitHeight: 52
    radius: 10
    color: Colors.surface
    border.width: 1
    border.color: Colors.borderSubtle

    PreviewAudioPlayer {
        id: player

        source: root.source
        headers: root.headers
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 14
        spacing: 10

        AppWebToolbarButton {
            objectName: "previewAudioPlay"
            anchors.verticalCenter: parent.verticalCenter
            symbol: player.playing ? "pause.fill" : "play.fill"
            title: player.playing ? qsTr("暂停") : qsTr("播放")
            onClicked: player.togglePlay()
        }
        Text {
            objectName: "previewAudioPosition"
            anchors.verticalCenter: parent.verticalCenter
            text: player.positionText
            color: Colors.textSecondary
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Slider {
            objectName: "previewAudioSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - durationText.width - 10
            from: 0
            to: Math.max(player.duration, 1)
            value: player.position
            enabled: player.duration > 0
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr("播放进度")
            onMoved: player.seek(value)
        }
        Text {
            id: durationText

            objectName: "previewAudioDuration"
            anchors.verticalCenter: parent.verticalCenter
            text: player.durationText
            color: Colors.textSecondary
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
