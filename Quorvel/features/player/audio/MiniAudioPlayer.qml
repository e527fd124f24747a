import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MiniAudioPlayer`: the compact bar that stands in for the full audio player in its floating
// panel: turning cover, title line and scrolling lyric, progress line, previous, play/pause
// and next, and a close button in the corner. Dark whatever the window's scheme.
Item {
    id: root

    required property AudioPlayerModel model
    // restore() and close(): the owner's actions.
    required property MiniPlayerActions actions

    readonly property PlaybackClock clock: root.model.clock
    readonly property string lyric: root.model.lyricTexts[root.clock.currentLyricIndex] ?? ""

    // The row (12 + 40 + 10 + 120 + 10 + 30 + 10 + 30 + 10 + 30) ends where the close button's
    // 28-point corner begins, so that the close button lies beside the next button and not over
    // its top: a click on the top of next must never close the player.
    implicitWidth: 12 + 40 + 10 + 120 + 10 + 30 + 10 + 30 + 10 + 30 + 28
    implicitHeight: 63

    Rectangle {
        id: card

        anchors.fill: parent
        radius: 16
        color: Colors.audioCard
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    Row {
        x: 12
        y: 10
        spacing: 10

        SpinningCover {
            id: cover

            objectName: "miniCover"
            width: 40
            height: 40
            isPlaying: root.model.playing
            secondsPerTurn: 20

            Item {
                id: turned

                anchors.fill: parent
                // Under the surface it holds the angle the surface came at.
                rotation: turning.separate ? turning.heldAngle : cover.angle

                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    gradient: Gradient {
                        orientation: Gradient.Vertical
                        GradientStop { position: 0; color: Colors.audioCoverStart }
                        GradientStop { position: 1; color: Colors.audioCoverEnd }
                    }
                }
                // Clipped to the disc as the cover is: a turning item keeps within its circle.
                RoundCoverImage {
                    objectName: "miniAlbumIcon"
                    anchors.fill: parent
                    placeholder: "client_audio_album_cover"
                    placeholderSize: 40
                    visible: coverImage.status !== RoundCoverImage.Ready
                }
                RoundCoverImage {
                    id: coverImage

                    objectName: "miniCoverImage"
                    anchors.fill: parent
                    source: root.model.coverURL
                    visible: status === RoundCoverImage.Ready
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.1)
                }
            }
            // While it turns, the cover draws in a surface of its own over its place, and the
            // panel draws nothing for its steps.
            TurningSurface {
                id: turning

                objectName: "miniTurningSurface"
                anchors.fill: parent
                active: cover.isPlaying
                spinningCover: cover
                turningItem: turned
                // The picture that turns: the album icon or the cover.
                look: coverImage.status
            }
        }

        Column {
            width: 120
            height: 40
            spacing: 2

            Text {
                objectName: "miniTitle"
                width: parent.width
                text: root.model.titleLine
                color: Colors.white
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                FontScaled.size: 13
                Accessible.name: text
            }
            MarqueeText {
                id: marquee

                objectName: "miniLyric"
                width: parent.width
                height: 15
                visible: root.lyric.length > 0
                text: root.lyric

                Text {
                    id: measure

                    visible: false
                    text: marquee.text
                    font: lyricText.font
                    onImplicitWidthChanged: marquee.textWidth = implicitWidth
                    Component.onCompleted: marquee.textWidth = implicitWidth
                }
                // The line scrolls inside its frame: a view that the marquee's offset scrolls.
                Flickable {
                    anchors.fill: parent
                    interactive: false
                    contentWidth: lyricRow.width
                    contentHeight: height
                    contentX: marquee.overflow ? -marquee.offset : 0

                    Row {
                        id: lyricRow

                        y: (marquee.height - height) / 2
                        spacing: marquee.gap

                        Text {
                            id: lyricText

                            text: marquee.text
                            color: Qt.rgba(1, 1, 1, 0.55)
                            FontScaled.size: 11
                            Accessible.name: text
                        }
                        Text {
                            visible: marquee.overflow
                            text: marquee.text
                            color: lyricText.color
                            font: lyricText.font
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        MiniRoundButton {
            objectName: "miniPrevious"
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_audio_music_previous"
            accessibleName: qsTr("上一首")
            onClicked: root.model.previous()
        }
        MiniRoundButton {
            objectName: "miniPlayPause"
            anchors.verticalCenter: parent.verticalCenter
            asset: root.model.playing ? "client_audio_player_pause_padded" : "client_audio_player_play_padded"
            accessibleName: root.model.playing ? qsTr("暂停") : qsTr("播放")
            filled: true
            onClicked: root.model.togglePlayPause()
        }
        MiniRoundButton {
            objectName: "miniNext"
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_audio_music_next"
            accessibleName: qsTr("下一首")
            onClicked: root.model.next()
        }
    }

    Rectangle {
        objectName: "miniProgressTrack"
        x: 14
        width: parent.width - 28
        height: 3
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.15)

        Rectangle {
            objectName: "miniProgressFill"
            height: parent.height
            radius: 1.5
            width: Math.max(0, parent.width * (root.model.duration > 0 ? root.clock.currentTime / root.model.duration : 0))
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Colors.audioProgressStart }
                GradientStop { position: 1; color: Colors.audioProgressEnd }
            }
        }
    }

    MiniDragSurface {
        objectName: "miniDragSurface"
        anchors.fill: parent
        onRestoreRequested: root.actions.restore()
    }

    AbstractButton {
        objectName: "miniClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 5
        width: 18
        height: 18
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        background: FocusFrame { radius: 9 }
        contentItem: ClientIcon {
            asset: "client_close"
            size: 11
            color: Qt.rgba(1, 1, 1, 0.55)
        }
        onClicked: root.actions.close()
    }
}
