import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MiniVideoPlayerControls`: the player window's overlay in mini-player mode: close, the file
// name and the way back to the full player along the top; play/pause, the time, mute and a
// seek bar along the bottom. The window supplies restore, close and mute and hears of every use.
Item {
    id: root

    required property VideoPlayerModel model
    property bool progressBarHovering: false
    property var scrubPreviewSeconds: undefined

    signal restore()
    signal close()
    signal toggleMute()
    signal userInteraction()

    implicitWidth: 400
    implicitHeight: 225

    PlayerControlsState {
        id: controls
        model: root.model
    }

    Rectangle {
        objectName: "miniTopStrip"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: topRow.implicitHeight + 6 + 20
        // Black at 80 % behind the title and the time, fading to clear only in the padding away
        // from them: they read whatever the frame (white at 85 % at 9.6 : 1 over a white one).
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.8) }
            GradientStop { position: (topRow.implicitHeight + 6) / (topRow.implicitHeight + 6 + 20); color: Qt.rgba(0, 0, 0, 0.8) }
            GradientStop { position: 1; color: "transparent" }
        }
        Row {
            id: topRow
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 8; rightMargin: 8; topMargin: 6 }
            spacing: 8
            ControlIconButton {
                id: closeButton
                objectName: "miniCloseButton"
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_close"; help: qsTr("关闭"); size: 14
                onClicked: root.close()
            }
            Text {
                objectName: "miniTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: topRow.width - closeButton.width - restoreButton.width - 2 * topRow.spacing
                text: root.model.fileName
                elide: Text.ElideMiddle
                color: Qt.rgba(1, 1, 1, 0.9)
                font.weight: Font.Medium
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: restoreButton
                objectName: "miniRestoreButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 28; height: 28
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("返回完整播放器")
                onClicked: root.restore()
                background: Rectangle { color: "transparent"; radius: 4; border.width: restoreButton.visualFocus ? 1 : 0; border.color: Colors.white }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "pip.exit"
                        size: AppFontScale.scaledSize(15, AppFontScale.level)
                        color: Colors.white
                    }
                }
                AppHelp { text: qsTr("返回完整播放器") }
            }
        }
    }

    Rectangle {
        objectName: "miniBottomStrip"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: bottomColumn.implicitHeight + 16 + 10
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 16 / (bottomColumn.implicitHeight + 16 + 10); color: Qt.rgba(0, 0, 0, 0.8) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
        }
        Column {
            id: bottomColumn
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 14; rightMargin: 14; bottomMargin: 10 }
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(playButton.height, muteButton.height)
                ControlIconButton {
                    id: playButton
                    objectName: "miniPlayButton"
                    anchors.verticalCenter: parent.verticalCenter
                    asset: controls.playAsset; help: qsTr(controls.playHelp); size: 18
                    onClicked: { controls.togglePlayPause(); root.userInteraction() }
                }
                Text {
                    objectName: "miniTime"
                    anchors.left: playButton.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: PlayerViewRules.formatTime(root.scrubPreviewSeconds !== undefined ? root.scrubPreviewSeconds : root.model.currentTime)
                          + " / " + PlayerViewRules.formatTime(root.model.duration)
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: "monospace"
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ControlIconButton {
                    id: muteButton
                    objectName: "miniMuteButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    asset: root.model.sound.volume <= 0 ? "client_audio_volume_mute" : "client_volume"
                    help: qsTr(PlayerViewRules.muteHelp(root.model.sound.volume))
                    size: 14
                    onClicked: { root.toggleMute(); root.userInteraction() }
                }
            }
            ProgressSlider {
                objectName: "miniProgress"
                width: parent.width
                height: 14
                current: root.model.currentTime
                duration: root.model.duration
                cachedRanges: root.model.buffering.cachedRanges
                onSeeked: (seconds) => { root.scrubPreviewSeconds = undefined; root.model.seekTo(seconds); root.userInteraction() }
                onScrubbed: (seconds) => { root.scrubPreviewSeconds = seconds; root.userInteraction() }
                onHovered: { root.progressBarHovering = true; root.userInteraction() }
                onHoverEnded: { root.progressBarHovering = false; root.userInteraction() }
            }
        }
    }
}
