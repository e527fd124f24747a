import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The transport row: list, play mode, lyrics, previous, back 15 s, play/pause, forward 15 s,
// next, star, speed with its popover, more.
Row {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState

    readonly property var modeIcons: ({
        "列表循环": "client_audio_music_list_loop",
        "随机循环": "client_audio_music_random_loop",
        "单曲循环": "client_audio_music_single_cycle_greya",
        "顺序播放": "client_audio_music_list_select",
        "随机播放": "client_audio_music_random",
        "单曲播放": "client_audio_music_single_cycle"
    })

    spacing: 16

    AudioTransportButton {
        objectName: "audioListButton"
        asset: "client_audio_music_list"; title: qsTr("列表")
        onClicked: root.viewState.showPlaylist = true
    }
    AudioTransportButton {
        objectName: "audioModeButton"
        asset: root.modeIcons[root.model.playModeName] ?? "client_audio_music_list_loop"
        title: qsTr(root.model.playModeName)
        onClicked: root.model.cyclePlayMode()
    }
    AudioTransportButton {
        objectName: "audioLyricsButton"
        asset: "client_audio_music_lyric"; title: qsTr("音词")
        onClicked: root.viewState.showLyrics = !root.viewState.showLyrics
    }
    AudioTransportButton {
        objectName: "audioPreviousButton"
        asset: "client_audio_music_previous"; title: qsTr("上一个")
        onClicked: root.model.previous()
    }
    AudioTransportButton {
        objectName: "audioBackwardButton"
        asset: "client_music_backward"; title: qsTr("后退")
        onClicked: root.model.skip(-15)
    }
    AudioTransportButton {
        objectName: "audioPlayPauseButton"
        asset: root.model.playing ? "client_audio_player_pause_padded" : "client_audio_player_play_padded"
        title: root.model.playing ? qsTr("暂停") : qsTr("播放")
        diameter: 64
        iconSize: 64
        accent: true
        onClicked: root.model.togglePlayPause()
    }
    AudioTransportButton {
        objectName: "audioForwardButton"
        asset: "client_music_forward"; title: qsTr("前进")
        onClicked: root.model.skip(15)
    }
    AudioTransportButton {
        objectName: "audioNextButton"
        asset: "client_audio_music_next"; title: qsTr("下一个")
        onClicked: root.model.next()
    }
    AudioTransportButton {
        objectName: "audioStarButton"
        asset: root.model.isStarred ? "client_music_starred" : "client_music_star"
        title: root.model.isStarred ? qsTr("取消星标") : qsTr("星标")
        onClicked: root.model.toggleStar()
    }
    AudioTransportButton {
        id: speedButton

        objectName: "audioSpeedButton"
        asset: "client_speed"
        title: qsTr("倍速")
        label: (root.viewState.revision >= 0 ? root.viewState.speedButtonText() : "")
        onClicked: root.viewState.showSpeedMenu = !root.viewState.showSpeedMenu

        Popup {
            objectName: "audioSpeedPopover"
            // Screen readers read the list by this name.
            property string dialogName: qsTr("播放速度")
            visible: root.viewState.showSpeedMenu
            onClosed: root.viewState.showSpeedMenu = false
            x: (speedButton.width - width) / 2
            y: -height - 8
            width: 120
            padding: 8
            focus: true
            // The list takes the keyboard on the speed in force; Up and Down move along it.
            onOpened: speedRows.focusRow(root.model.sound.speedIndex)
            background: Rectangle { color: Qt.rgba(20 / 255, 20 / 255, 36 / 255, 0.96); radius: 10 }

            Column {
                width: parent.width
                spacing: 2

                Repeater {
                    id: speedRows

                    function focusRow(index: int) {
                        const row = speedRows.itemAt(Math.max(0, Math.min(index, speedRows.count - 1)))
                        if (row)
                            row.forceActiveFocus(Qt.TabFocusReason)
                    }

                    model: 9
                    // A choice of one speed: a radio button checked on the speed in force.
                    // qmllint disable unqualified
                    PlainRadioRow {
                        id: rateRow

                        required property int index
                        readonly property bool selected: index === root.model.sound.speedIndex

                        objectName: "audioSpeedRow" + index
                        width: parent.width
                        height: 34
                        leftPadding: 14
                        rightPadding: 14
                        text: (root.viewState.revision >= 0 ? root.viewState.speedRowText(index) : "")
                        checked: rateRow.selected
                        Accessible.name: text
                        onClicked: root.viewState.chooseSpeed(index)
                        // Return chooses as Space does (a radio button leaves it to the window).
                        Keys.onReturnPressed: root.viewState.chooseSpeed(index)
                        Keys.onEnterPressed: root.viewState.chooseSpeed(index)
                        Keys.onUpPressed: speedRows.focusRow(index - 1)
                        Keys.onDownPressed: speedRows.focusRow(index + 1)
                        contentItem: Item {
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: rateRow.text
                                color: Qt.rgba(1, 1, 1, rateRow.selected ? 1 : 0.85)
                                font.weight: rateRow.selected ? Font.DemiBold : Font.Normal
                                FontScaled.size: 13
                            }
                            SystemSymbol {
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                visible: rateRow.selected
                                name: "checkmark"
                                size: 11
                                color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: rateRow.selected ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                            border.width: rateRow.activeFocus ? 1 : 0
                            border.color: "white"
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
    AudioTransportButton {
        objectName: "audioMoreButton"
        asset: "client_more"; title: qsTr("更多")
        onClicked: root.viewState.showMore = true
    }
}
