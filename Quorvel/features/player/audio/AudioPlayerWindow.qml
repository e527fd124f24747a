import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quorvel

// `AudioPlayerWindow`: the full audio player inside the main window. The turning cover, the
// bars, the track, the seek and transport rows in the centre, the lyrics on the right, and the
// drawers, cards and prompts that open over it. Its state (what is open, the keys) lives in a
// view state made fresh with each view. Dark whatever the window's scheme.
FocusScope {
    id: root

    required property AudioPlayerModel model
    signal minimizeRequested()
    signal closeRequested()
    signal buyVIPRequested()

    readonly property AudioPlayerViewState state: viewState
    readonly property PlaybackClock clock: root.model.clock
    readonly property color purple: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
    readonly property color lightPurple: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1)
    readonly property color pink: Qt.rgba(244 / 255, 114 / 255, 182 / 255, 1)
    readonly property color cardColor: Qt.rgba(28 / 255, 28 / 255, 48 / 255, 1)
    readonly property color drawerColor: Qt.rgba(26 / 255, 26 / 255, 46 / 255, 1)
    readonly property bool spinning: root.model.playing && !viewState.isOverlayOpen
    // A popup, a menu, a tooltip or the lock screen shows in the window's popup layer.
    readonly property bool popupShown: {
        const layer = T.Overlay.overlay
        if (!layer)
            return false
        for (let i = 0; i < layer.children.length; ++i) {
            // The banners' popups lie in the layer too; the surfaces leave them out on their own.
            const item = layer.children[i]
            if (item.visible && item !== errorLayer.contentItem.parent && item !== toastLayer.contentItem.parent)
                return true
        }
        return false
    }

    focus: true

    // While a drawer, card or prompt lies over the player, the player under it takes no focus, so
    // that Tab goes round what is on top and not through the dimmed controls beneath; when the
    // last of them goes, the control that had the focus before it came has it again.
    property bool coveredByOverlay: false
    property Item focusBeforeOverlay: null
    readonly property bool overlayOpen: viewState.isOverlayOpen
    onOverlayOpenChanged: {
        if (root.overlayOpen) {
            root.focusBeforeOverlay = root.Window.activeFocusItem
            root.coveredByOverlay = true
            return
        }
        root.coveredByOverlay = false
        const back = root.focusBeforeOverlay
        root.focusBeforeOverlay = null
        if (back && back.visible && back.enabled)
            back.forceActiveFocus(back.focusReason ?? Qt.OtherFocusReason)
    }

    AudioPlayerViewState {
        id: viewState

        model: root.model
        hostWindow: root.Window.window
        onMinimizeRequested: root.minimizeRequested()
        onCloseRequested: root.closeRequested()
        onBuyVIPRequested: root.buyVIPRequested()
    }
    AudioPlayerKeyFilter {
        state: viewState
        active: root.visible
    }
    // Focus once the window stands.
    Timer {
        interval: 0
        running: true
        onTriggered: root.forceActiveFocus()
    }

    // The glow behind the cover, 380 points across about the 264-point disc's centre.
    component CoverGlow: Rectangle {
        x: (264 - width) / 2
        y: (264 - height) / 2
        width: 380; height: 380; radius: 190
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(120 / 255, 80 / 255, 220 / 255, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(120 / 255, 80 / 255, 220 / 255, 0.12) }
            GradientStop { position: 1; color: Qt.rgba(120 / 255, 80 / 255, 220 / 255, 0) }
        }
    }

    // 1. Background.
    Gradient {
        id: backgroundGradient

        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Qt.rgba(15 / 255, 22 / 255, 40 / 255, 1) }
        GradientStop { position: 0.33; color: Qt.rgba(26 / 255, 26 / 255, 62 / 255, 1) }
        GradientStop { position: 0.67; color: Qt.rgba(37 / 255, 26 / 255, 64 / 255, 1) }
        GradientStop { position: 1; color: Qt.rgba(26 / 255, 16 / 255, 48 / 255, 1) }
    }
    Rectangle {
        anchors.fill: parent
        gradient: backgroundGradient
    }

    // 2. Centre column and lyrics.
    Item {
        id: centre

        enabled: !root.coveredByOverlay
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: lyricsPanel.left }

        Column {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -60
            spacing: 0

            // The cover with its glow, disc and ring, and the bars under it. While they move,
            // they draw in a surface of their own over this place, which repaints only the
            // cover's square for a step of its turn and the bars' strip for theirs; the window
            // around them draws nothing for their steps, and its copies hold still under it.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 264
                height: 264 + 60

                CoverGlow {}
                Rectangle { width: 264; height: 264; radius: 132; color: Qt.rgba(1, 1, 1, 0.03) }
                Rectangle {
                    x: 0.5; y: 0.5; width: 263; height: 263; radius: 131.5
                    color: "transparent"; border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.04)
                }
                // In a cover picture's place, the album icon at 270 points clipped to the
                // cover's circle. It is rings about its centre and looks the same at every
                // angle: it stays still with the parts above, as turning it would change no
                // pixel; only a picture turns.
                RoundCoverImage {
                    objectName: "audioAlbumIcon"
                    x: cover.x
                    y: cover.y
                    width: cover.width
                    height: cover.height
                    placeholder: "client_audio_album_cover"
                    placeholderSize: 270
                    visible: coverImage.status !== RoundCoverImage.Ready
                }
                SpinningCover {
                    id: cover

                    objectName: "audioCover"
                    // In the middle of the 264-point disc.
                    x: (264 - width) / 2
                    y: (264 - height) / 2
                    width: 251
                    height: 251
                    isPlaying: root.spinning
                    secondsPerTurn: 60

                    RoundCoverImage {
                        id: coverImage

                        objectName: "audioCoverImage"
                        anchors.fill: parent
                        source: root.model.coverURL
                        // Hidden, it turns not at all: a hidden item's change draws a frame as
                        // well. Under the surface it holds the angle the surface came at.
                        rotation: status !== RoundCoverImage.Ready ? 0 : turning.separate ? turning.heldAngle : cover.angle
                        visible: status === RoundCoverImage.Ready
                    }
                }
                AudioLevelBars {
                    id: bars

                    objectName: "levelBars"
                    x: (264 - width) / 2
                    y: 264
                    width: 165
                    height: 60
                    playing: root.model.playing
                    running: root.spinning
                    // 20 points above the 40-point bars.
                    Accessible.ignored: true
                }
                TurningSurface {
                    id: turning

                    objectName: "audioTurningSurface"
                    anchors.fill: parent
                    // Nothing of the window may lie over the surface: not while anything
                    // shows in the popup layer.
                    active: root.spinning && !root.popupShown
                    spinningCover: cover
                    turningItem: coverImage
                    levelBars: bars
                    // The picture that turns, or none: what lies behind changes with it.
                    look: coverImage.status
                }
            }
            Text {
                objectName: "audioTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 18
                width: Math.min(implicitWidth, centre.width - 80)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: (viewState.revision >= 0 ? viewState.displayTitle() : "")
                color: "white"
                font.weight: Font.DemiBold
                FontScaled.size: 22
                Accessible.name: text
            }
            Text {
                objectName: "audioArtist"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 4
                text: root.model.artist.length > 0 ? root.model.artist : " "
                color: Qt.rgba(1, 1, 1, 0.55)
                FontScaled.size: 14
            }
            Item { width: 1; height: 10 }
            // The size, format and status tags.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: tags.implicitWidth + 32
                height: tags.implicitHeight + 12
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.06)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.06)

                Row {
                    id: tags

                    anchors.centerIn: parent
                    spacing: 16

                    Repeater {
                        model: [
                            { dot: Qt.rgba(96 / 255, 165 / 255, 250 / 255, 1), text: root.model.fileSizeText, name: "audioSizeTag" },
                            { dot: Qt.rgba(244 / 255, 114 / 255, 182 / 255, 1), text: root.model.fileFormat.length > 0 ? root.model.fileFormat : "\u2014", name: "audioFormatTag" },
                            { dot: Qt.rgba(52 / 255, 211 / 255, 153 / 255, 1), text: root.model.playing ? qsTr("正在播放") : root.model.loading ? qsTr("加载中") : root.model.errorMessage.length > 0 ? qsTr("播放失败") : qsTr("已暂停"), name: "audioStatusTag" }
                        ]
                        Row {
                            required property var modelData
                            spacing: 6
                            Rectangle { width: 6; height: 6; radius: 3; color: parent.modelData.dot; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                objectName: parent.modelData.name
                                text: parent.modelData.text
                                color: Qt.rgba(1, 1, 1, 0.55)
                                FontScaled.size: 13
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }

        // The seek row and the transport row.
        Column {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 36 }
            spacing: 18

            AudioSeekBar {
                anchors { left: parent.left; right: parent.right; leftMargin: 60; rightMargin: 60 }
                clock: root.clock
                duration: root.model.duration
                viewState: viewState
                // Nothing of the window may lie over its surface: not the toast or the error
                // banner above the seek row either.
                apart: root.spinning && !root.popupShown && !root.model.hasToast && root.model.errorMessage.length === 0
                origin: root
                background: backgroundGradient
                onSeek: (fraction) => viewState.seekToFraction(fraction)

                AudioVolumeButton {
                    model: root.model
                    viewState: viewState
                }
            }
            AudioTransportRow {
                anchors.horizontalCenter: parent.horizontalCenter
                model: root.model
                viewState: viewState
            }
        }
    }

    AudioLyricsPanel {
        id: lyricsPanel

        enabled: !root.coveredByOverlay

        anchors { top: parent.top; bottom: parent.bottom }
        property real shown: viewState.showLyrics ? 1 : 0
        Behavior on shown { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
        x: root.width - width * shown
        width: 300
        visible: shown > 0
        model: root.model
        viewState: viewState
    }

    // 3. The mini-player pill, and the way out for the mouse beside it (Esc is the keyboard's):
    // the player sits in the main window, whose own close button would quit the program.
    AudioRoundCloseButton {
        id: closeButton

        enabled: !root.coveredByOverlay
        objectName: "audioCloseButton"
        anchors { top: parent.top; topMargin: 10; right: parent.right; rightMargin: 24 + (viewState.showLyrics ? 300 : 0) }
        Behavior on anchors.rightMargin { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
        onClicked: root.closeRequested()
        AppHelp { text: qsTr("关闭播放器") }
    }
    Button {
        objectName: "audioMiniPill"
        enabled: !root.coveredByOverlay
        anchors { top: parent.top; topMargin: 10; right: closeButton.left; rightMargin: 10 }
        height: 40
        text: qsTr("小窗播放")
        Accessible.name: text
        leftPadding: 14
        rightPadding: 14
        contentItem: Row {
            spacing: 6
            ClientIcon { asset: "client_small_window"; size: 16; color: Qt.rgba(1, 1, 1, 0.8); anchors.verticalCenter: parent.verticalCenter }
            Text { text: qsTr("小窗播放"); color: Qt.rgba(1, 1, 1, 0.8); font.weight: Font.Medium; FontScaled.size: 13; anchors.verticalCenter: parent.verticalCenter }
        }
        background: Rectangle { radius: height / 2; color: Qt.rgba(1, 1, 1, 0.08); border.width: parent.activeFocus ? 1 : 0; border.color: "white" }
        onClicked: root.minimizeRequested()
    }

    // 4-9. Drawers, cards and prompts.
    AudioPlaylistDrawer {
        anchors.fill: parent
        model: root.model
        viewState: viewState
    }
    AudioMoreDrawer {
        anchors.fill: parent
        model: root.model
        viewState: viewState
    }
    Loader {
        anchors.fill: parent
        active: viewState.showFileProps
        sourceComponent: AudioFilePropertiesCard { model: root.model; viewState: root.state } // qmllint disable unqualified
    }
    Loader {
        anchors.fill: parent
        active: viewState.equalizer.shown
        // qmllint disable unqualified
        sourceComponent: AudioEqualizerPanel {
            model: root.model
            viewState: root.state
            onClosed: root.state.equalizer.shown = false
        }
        // qmllint enable unqualified
    }
    Loader {
        anchors.fill: parent
        active: root.model.needsVIP
        // qmllint disable unqualified
        sourceComponent: VIPRequiredOverlay {
            objectName: "audioVIPPrompt"
            title: root.state.vipTitle
            desc: root.state.vipDesc
            primary: root.state.vipPrimary
            onBuy: root.state.buyVIP()
            onClosed: root.state.closeVIPPrompt()
        }
        // qmllint enable unqualified
    }
    Loader {
        anchors.fill: parent
        active: viewState.sleep.shown
        sourceComponent: AudioSleepPicker { model: root.model; viewState: root.state } // qmllint disable unqualified
    }

    // 10. Toast above the error banner: the topmost layer, above the popovers too (the speed's
    // toast comes while its popover is still open), so popups of their own above theirs. They
    // take no keys. Each popup is only as large as its capsule: a popup takes the presses within
    // its bounds, and the controls around the capsules (the transport row under the error) stay
    // within reach. Both capsules: the text at 13, white, 18 points of padding across and 10
    // down, each floating 120 points above what lies under it.
    // qmllint disable unqualified
    component BannerLayer: Popup {
        required property bool shown
        required property real bottom
        x: (root.width - width) / 2
        y: bottom - height
        z: 1000
        padding: 0
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: root.visible && shown
        background: null
    }
    // qmllint enable unqualified
    BannerLayer {
        id: errorLayer

        objectName: "audioErrorLayer"
        shown: root.model.errorMessage.length > 0
        bottom: root.height - 120

        contentItem: Rectangle { // qmllint disable deferred-property-id
            id: errorCapsule

            objectName: "audioErrorBanner"
            implicitWidth: errorText.implicitWidth + 36
            implicitHeight: errorText.implicitHeight + 20
            radius: height / 2
            color: Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.8)
            Text { id: errorText; anchors.centerIn: parent; text: root.model.errorMessage; color: "white"; FontScaled.size: 13; Accessible.name: text }
        }
    }
    BannerLayer {
        id: toastLayer

        objectName: "audioToastLayer"
        shown: root.model.hasToast
        bottom: errorLayer.shown ? errorLayer.y - 8 - 120 : root.height - 120

        contentItem: Rectangle { // qmllint disable deferred-property-id
            id: toastCapsule

            objectName: "audioToast"
            implicitWidth: toastText.implicitWidth + 36
            implicitHeight: toastText.implicitHeight + 20
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.75)
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Text { id: toastText; anchors.centerIn: parent; text: root.model.toast; color: "white"; FontScaled.size: 13; Accessible.name: text }
        }
    }
}
