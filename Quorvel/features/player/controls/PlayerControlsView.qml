import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlayerControlsView`: the video player's control bar over the picture: the title strip along
// the top, the progress row and the buttons along the bottom (two lines below 760 points), and
// the chapter, audio-track and rate popovers at their buttons. The window owns the popover and
// hover flags and hears of every use (`userInteraction`); the rules are PlayerControlsState's.
Item {
    id: root

    required property VideoPlayerModel model
    property bool isFullScreen: false
    property bool chapterPopupPresented: false
    property bool audioPopupPresented: false
    property bool ratePopupPresented: false
    property bool definitionMenuPresented: false
    readonly property alias progressBarHovering: controls.progressBarHovering
    readonly property alias controls: controls
    readonly property bool compact: PlayerViewRules.isCompact(root.width)
    property var scrubPreviewSeconds: undefined

    signal userInteraction()
    signal toggleFullScreen()
    signal toggleMiniPlayer()

    implicitWidth: 960
    implicitHeight: 540

    PlayerControlsState {
        id: controls
        model: root.model
    }

    // qmllint disable deferred-property-id
    component TextButton: AbstractButton {
        id: button
        required property string title
        implicitWidth: Math.max(40, label.implicitWidth)
        implicitHeight: 28
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(button.title)
        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: button.visualFocus ? 1 : 0
            border.color: Colors.white
        }
        contentItem: Text {
            id: label
            text: qsTr(button.title)
            color: Qt.rgba(1, 1, 1, 0.85)
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 13
        }
        AppHelp { text: qsTr(button.title) }
    }
    // qmllint enable deferred-property-id

    // The bar's scrim: black at 80 % behind every text of the strip and the bottom block, fading
    // to clear only in the padding away from them, so that the texts read whatever the frame
    // (white reads at 12.6 : 1 over a white frame, white at 80 % at 8.7).
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.8)

    // The title strip: it takes no clicks.
    Rectangle {
        objectName: "controlsTitleStrip"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 6 + 28 + 26
        gradient: Gradient {
            GradientStop { position: 0; color: root.scrim }
            GradientStop { position: (6 + 28) / (6 + 28 + 26); color: root.scrim }
            GradientStop { position: 1; color: "transparent" }
        }
        Text {
            objectName: "controlsTitle"
            x: 20 + (root.compact ? 70 : 210)
            y: 6
            width: Math.max(0, parent.width - 40 - (root.compact ? 70 : 210) - 210)
            height: 28
            text: root.model.fileName
            color: Colors.white
            font.weight: Font.Medium
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The bottom block: progress row over the buttons.
    Rectangle {
        id: bottom
        objectName: "controlsBottom"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: column.implicitHeight + (root.compact ? 16 + 12 : 32 + 16)
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: bottom.height > 0 ? (root.compact ? 16 : 32) / bottom.height : 0; color: root.scrim }
            GradientStop { position: 1; color: root.scrim }
        }

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                      leftMargin: root.compact ? 16 : 20; rightMargin: root.compact ? 16 : 20
                      bottomMargin: root.compact ? 12 : 16 }
            spacing: 10

            Row {
                id: progressRow
                width: parent.width
                spacing: 12
                Text {
                    objectName: "positionText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(52, implicitWidth)
                    horizontalAlignment: Text.AlignRight
                    text: PlayerViewRules.formatTime(root.scrubPreviewSeconds !== undefined ? root.scrubPreviewSeconds : root.model.currentTime)
                    color: Colors.white
                    font.family: "monospace"
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ProgressSliderWithPreview {
                    id: progress
                    objectName: "progressWithPreview"
                    anchors.verticalCenter: parent.verticalCenter
                    width: progressRow.width - 2 * progressRow.spacing - 2 * Math.max(52, durationText.implicitWidth)
                    height: 16
                    model: root.model
                    controls: controls
                    onSeeked: (seconds) => { root.scrubPreviewSeconds = undefined; root.model.seekTo(seconds); root.userInteraction() }
                    onScrubbed: (seconds) => { root.scrubPreviewSeconds = seconds; root.userInteraction() }
                    onUserInteraction: root.userInteraction()
                }
                Text {
                    id: durationText
                    objectName: "durationText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(52, implicitWidth)
                    text: PlayerViewRules.formatTime(root.model.duration)
                    color: Qt.rgba(1, 1, 1, 0.8)
                    font.family: "monospace"
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Item {
                objectName: "buttonsRow"
                width: parent.width
                height: root.compact ? leftGroup.height + 6 + rightGroup.height : Math.max(leftGroup.height, rightGroup.height)

                Row {
                    id: leftGroup
                    objectName: "leftGroup"
                    spacing: 16
                    y: root.compact ? 0 : (parent.height - height) / 2
                    ControlIconButton {
                        objectName: "previousButton"
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_video_previous"; help: qsTr("上一集"); size: 16
                        disabled: !controls.navigationEnabled
                        onClicked: { root.model.playlist.playPrevious(); root.userInteraction() }
                    }
                    ControlIconButton {
                        objectName: "playButton"
                        anchors.verticalCenter: parent.verticalCenter
                        asset: controls.playAsset; help: qsTr(controls.playHelp); size: 22
                        onClicked: { controls.togglePlayPause(); root.userInteraction() }
                    }
                    ControlIconButton {
                        objectName: "nextButton"
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_video_next"; help: qsTr("下一集"); size: 16
                        disabled: !controls.navigationEnabled
                        onClicked: { root.model.playlist.playNext(); root.userInteraction() }
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Item {
                            width: 18; height: 15
                            anchors.verticalCenter: parent.verticalCenter
                            ClientIcon {
                                objectName: "volumeIcon"
                                anchors.centerIn: parent
                                asset: root.model.sound.volume <= 0 ? "client_audio_volume_mute" : "client_volume"
                                size: 15
                                color: Colors.white
                            }
                        }
                        VolumeSlider {
                            objectName: "volumeSlider"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 80; height: 16
                            value: root.model.sound.volume
                            onMoved: (value) => { controls.setVolume(value); root.userInteraction() }
                        }
                    }
                }

                Row {
                    id: rightGroup
                    objectName: "rightGroup"
                    spacing: 16
                    anchors.right: parent.right
                    y: root.compact ? leftGroup.height + 6 : (parent.height - height) / 2

                    TextButton {
                        id: chapterButton
                        objectName: "chapterButton"
                        title: "章节"
                        visible: controls.showsChapters
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: { root.userInteraction(); root.chapterPopupPresented = true }
                        Popup {
                            objectName: "chapterPopover"
                            visible: root.chapterPopupPresented
                            x: (chapterButton.width - width) / 2
                            y: -height - 10
                            padding: 0
                            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                            onClosed: root.chapterPopupPresented = false
                            background: PlayerPopoverBackground {}
                            contentItem: ListView { // qmllint disable deferred-property-id
                                objectName: "chapterList"
                                implicitWidth: 320
                                implicitHeight: Math.min(360, contentHeight + 8)
                                topMargin: 4; bottomMargin: 4
                                clip: true
                                model: controls.chapterRows
                                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                                // qmllint disable unqualified
                                delegate: AbstractButton {
                                    id: chapterRow
                                    required property var modelData
                                    required property int index
                                    readonly property bool current: controls.isChapterCurrent(index, root.model.currentTime)
                                    objectName: "chapterRow" + index
                                    width: 320; height: 40
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.title
                                    onClicked: { controls.chooseChapter(index); root.userInteraction(); root.chapterPopupPresented = false }
                                    background: Rectangle { color: chapterRow.current ? Colors.accentFill : "transparent" }
                                    contentItem: Row {
                                        leftPadding: 14; rightPadding: 14
                                        spacing: 10
                                        Text {
                                            width: 56
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: chapterRow.modelData.time
                                            color: Qt.rgba(1, 1, 1, chapterRow.current ? 1 : 0.5)
                                            font.family: "monospace"
                                            FontScaled.size: 12
                                        }
                                        Text {
                                            width: 320 - 28 - 56 - 10
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: chapterRow.modelData.title
                                            elide: Text.ElideMiddle
                                            color: Qt.rgba(1, 1, 1, chapterRow.current ? 1 : 0.85)
                                            font.weight: chapterRow.current ? Font.Medium : Font.Normal
                                            FontScaled.size: 14
                                        }
                                    }
                                }
                                // qmllint enable unqualified
                            }
                        }
                    }
                    TextButton {
                        objectName: "subtitleButton"
                        title: "字幕"
                        visible: controls.showsSubtitles
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: { root.userInteraction(); controls.toggleSubtitlePanel() }
                    }
                    TextButton {
                        id: audioButton
                        objectName: "audioTrackButton"
                        title: "音轨"
                        visible: controls.showsAudioTracks
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: { root.userInteraction(); root.audioPopupPresented = true }
                        Popup {
                            objectName: "audioPopover"
                            visible: root.audioPopupPresented
                            x: (audioButton.width - width) / 2
                            y: -height - 10
                            padding: 0
                            topPadding: 4; bottomPadding: 4
                            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                            onClosed: root.audioPopupPresented = false
                            background: PlayerPopoverBackground {}
                            contentItem: Column { // qmllint disable deferred-property-id
                                Repeater {
                                    model: controls.audioRows
                                    // qmllint disable unqualified
                                    delegate: AbstractButton {
                                        id: audioRow
                                        required property string modelData
                                        required property int index
                                        readonly property bool chosen: index === controls.audioSelectedIndex
                                        objectName: "audioRow" + index
                                        width: 300; height: 44
                                        Accessible.role: Accessible.Button
                                        Accessible.name: modelData
                                        onClicked: { controls.chooseAudioTrack(index); root.userInteraction(); root.audioPopupPresented = false }
                                        background: Rectangle { color: audioRow.chosen ? Colors.accentFill : "transparent" }
                                        contentItem: Text {
                                            leftPadding: 14; rightPadding: 14
                                            text: audioRow.modelData
                                            elide: Text.ElideMiddle
                                            verticalAlignment: Text.AlignVCenter
                                            color: Qt.rgba(1, 1, 1, audioRow.chosen ? 1 : 0.85)
                                            font.weight: audioRow.chosen ? Font.Medium : Font.Normal
                                            FontScaled.size: 14
                                        }
                                    }
                                    // qmllint enable unqualified
                                }
                            }
                        }
                    }
                    AbstractButton {
                        id: definitionBadge
                        objectName: "definitionBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清晰度")
                        onClicked: { root.userInteraction(); root.definitionMenuPresented = true }
                        leftPadding: 8; rightPadding: 8; topPadding: 4; bottomPadding: 4
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: definitionBadge.visualFocus ? 2 : 1
                            border.color: Qt.rgba(controls.definitionColor.r, controls.definitionColor.g, controls.definitionColor.b, 0.6)
                        }
                        contentItem: Text {
                            objectName: "definitionText"
                            text: qsTr(controls.definitionText)
                            color: controls.definitionTextColor
                            font.weight: Font.DemiBold
                            FontScaled.size: 12
                        }
                        AppHelp { text: qsTr("清晰度") }
                    }
                    AbstractButton {
                        id: rateButton
                        objectName: "rateButton"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: Math.max(44, rateLabel.implicitWidth)
                        implicitHeight: 28
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("播放速度")
                        onClicked: { root.userInteraction(); root.ratePopupPresented = true }
                        // Return opens the grid on its press, every time: the button's own
                        // handling of it fails once the grid handed the focus back.
                        Keys.onReturnPressed: { root.userInteraction(); root.ratePopupPresented = true }
                        Keys.onEnterPressed: { root.userInteraction(); root.ratePopupPresented = true }
                        background: Rectangle {
                            color: "transparent"
                            radius: 4
                            border.width: rateButton.visualFocus ? 1 : 0
                            border.color: Colors.white
                        }
                        contentItem: Text { // qmllint disable deferred-property-id
                            id: rateLabel
                            objectName: "rateText"
                            text: qsTr(controls.rateButtonText)
                            color: controls.rateAccented ? Colors.accentTextOnDark : Qt.rgba(1, 1, 1, 0.85)
                            font.weight: Font.Medium
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            FontScaled.size: 13
                        }
                        AppHelp { text: qsTr("播放速度") }
                        Popup {
                            id: ratePopover
                            objectName: "ratePopover"
                            // Screen readers read the grid by this name.
                            property string dialogName: qsTr("播放速度")
                            visible: root.ratePopupPresented
                            x: Math.min(0, rateButton.width - width)
                            y: -height - 10
                            padding: 6
                            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                            // The grid takes the keyboard when it opens, on the rate in force:
                            // Left and Right move along it, Space or Return (the buttons' own
                            // keys) choose, and the focus goes back to the button when it closes.
                            focus: true
                            onOpened: {
                                let chosen = 0
                                for (let index = 0; index < rateCells.count; ++index) {
                                    if (controls.isRateChosen(index, root.model.sound.rate))
                                        chosen = index
                                }
                                ratePopover.focusCell(chosen)
                            }
                            property bool focusedWhenHidden: false
                            onAboutToHide: focusedWhenHidden = focusedWhenHidden || ratePopover.activeFocus
                            onClosed: {
                                root.ratePopupPresented = false
                                // Closed by Esc, the focus falls to the window's root.
                                const left = rateButton.Window.activeFocusItem
                                if (focusedWhenHidden || !left || left === rateButton.Window.contentItem)
                                    rateButton.forceActiveFocus(Qt.OtherFocusReason)
                                focusedWhenHidden = false
                            }
                            function focusCell(index: int) {
                                const cell = rateCells.itemAt(Math.max(0, Math.min(index, rateCells.count - 1)))
                                if (cell)
                                    cell.forceActiveFocus(Qt.TabFocusReason)
                            }
                            function chooseCell(index: int) {
                                controls.chooseRate(index)
                                root.userInteraction()
                                ratePopover.focusedWhenHidden = ratePopover.activeFocus
                                root.ratePopupPresented = false
                            }
                            background: PlayerPopoverBackground { arrowX: rateButton.width / 2 - ratePopover.x }
                            contentItem: Row { // qmllint disable deferred-property-id
                                spacing: 2
                                Repeater {
                                    id: rateCells
                                    model: controls.rateCells
                                    // A choice of one rate: a radio button checked on the rate in force.
                                    // qmllint disable unqualified
                                    delegate: PlainRadioRow {
                                        id: rateCell
                                        required property var modelData
                                        required property int index
                                        readonly property bool chosen: controls.isRateChosen(index, root.model.sound.rate)
                                        objectName: "rateCell" + index
                                        width: 52; height: 36
                                        checked: rateCell.chosen
                                        Accessible.name: modelData.text
                                        focusPolicy: Qt.StrongFocus
                                        onClicked: ratePopover.chooseCell(index)
                                        // Return chooses as Space does (a radio button leaves it
                                        // to the window).
                                        Keys.onReturnPressed: ratePopover.chooseCell(index)
                                        Keys.onEnterPressed: ratePopover.chooseCell(index)
                                        Keys.onLeftPressed: ratePopover.focusCell(index - 1)
                                        Keys.onRightPressed: ratePopover.focusCell(index + 1)
                                        background: Rectangle {
                                            radius: 6
                                            color: rateCell.chosen ? Colors.accentFill : "transparent"
                                            border.width: rateCell.visualFocus ? 1 : 0
                                            border.color: Colors.white
                                        }
                                        contentItem: Text {
                                            text: rateCell.modelData.text
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            color: Qt.rgba(1, 1, 1, rateCell.chosen ? 1 : 0.85)
                                            font.weight: rateCell.chosen ? Font.Medium : Font.Normal
                                            FontScaled.size: 13
                                        }
                                    }
                                    // qmllint enable unqualified
                                }
                            }
                        }
                    }
                    ControlIconButton {
                        objectName: "miniPlayerButton"
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_small_window"; help: qsTr("小窗播放"); size: 16
                        onClicked: root.toggleMiniPlayer()
                    }
                    ControlIconButton {
                        objectName: "fullScreenButton"
                        anchors.verticalCenter: parent.verticalCenter
                        asset: root.isFullScreen ? "client_video_zoom_out" : "client_video_full_screen"
                        help: root.isFullScreen ? qsTr("退出全屏 (F)") : qsTr("全屏 (F)")
                        size: 16
                        onClicked: root.toggleFullScreen()
                    }
                }
            }
        }
    }
}
