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
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Slider {
            id: slider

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

            // The track and knob in the theme's colours: the style's own knob is dark on a
            // dark window.
            background: Item {
                x: slider.leftPadding
                y: slider.topPadding + (slider.availableHeight - height) / 2
                width: slider.availableWidth
                height: 4
                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: Colors.divider
                }
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: slider.enabled ? Colors.accent : Colors.textTertiary
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + (slider.availableHeight - height) / 2
                width: 14
                height: 14
                radius: 7
                color: Colors.white
                border.width: slider.visualFocus ? 2 : 1
                border.color: slider.visualFocus ? Colors.accent : Colors.borderStrong
            }
        }
        Text {
            id: durationText

            objectName: "previewAudioDuration"
            anchors.verticalCenter: parent.verticalCenter
            text: player.durationText
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
