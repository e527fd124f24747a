import QtQuick
import Quorvel

// `VideoPlayerWindow`: the root view of the video player window, one stack over the whole
// window: black, the picture in its aspect box (with the external subtitle picture), the text
// subtitles, the mouse surface, the status hints, the transcode panel, the controls, the
// bottom line, the notices and the countdown, the definition menu, the side panel and the
// keyboard help, and the title-bar row at the top trailing corner. Mini mode keeps the picture,
// the subtitles, the bottom line and the countdown and swaps the surface, status and controls
// for their mini forms. What each layer shows is the state's and the model's.
Item {
    id: root

    required property VideoPlayerModel model
    required property VideoPlayerWindowState viewState
    readonly property bool mini: root.model.panels.isMiniPlayer
    readonly property bool panelOpen: root.model.panels.activePanel !== ""
    readonly property int revision: root.viewState.revision
    readonly property bool controlsShown: root.viewState.controlsVisible && !root.panelOpen

    objectName: "videoPlayerRoot"
    implicitWidth: 1000
    implicitHeight: 640
    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: root.model.fileName

    // The focused root view's keys (its parent is the root, whose presses it hears).
    readonly property KeyPressAny keys: KeyPressAny { handler: root.viewState }
    Binding { target: root.viewState; property: "hostWindow"; value: root.Window.window }
    Binding { target: root.viewState; property: "keyRoot"; value: root }
    Binding { target: root.viewState; property: "active"; value: root.Window.window !== null && root.visible }
    // Every movement of the pointer over the window shows the controls again.
    HoverHandler {
        objectName: "playerHover"
        onPointChanged: root.viewState.pointerMoved(point.position)
    }

    // 1: black.
    Rectangle {
        anchors.fill: parent
        color: Colors.black
    }

    // 2: the picture in its box, rotated with its picture subtitle.
    Item {
        id: pictureLayer
        anchors.fill: parent
        readonly property size box: VideoPlayerWindowRules.pictureBox(pictureLayer.width, pictureLayer.height, root.model.picture.aspectMode)

        Item {
            id: pictureBox
            objectName: "pictureBox"
            anchors.centerIn: parent
            width: pictureLayer.box.width
            height: pictureLayer.box.height
            rotation: root.model.picture.rotationDegrees
            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

            EngineVideoView {
                objectName: "engineVideoView"
                anchors.fill: parent
                model: root.model
            }
            SubtitlePictureItem {
                objectName: "subtitlePicture"
                anchors.fill: parent
                model: root.model
                fitted: root.model.picture.aspectMode === "fit"
            }
        }
    }

    // 3: the text subtitles, upright over the whole window.
    SubtitleOverlay {
        objectName: "subtitleOverlay"
        anchors.fill: parent
        model: root.model
        viewState: root.viewState
    }

    // 4: the mouse surface.
    MouseArea {
        objectName: "pictureSurface"
        anchors.fill: parent
        visible: !root.mini
        acceptedButtons: Qt.LeftButton
        onClicked: root.viewState.pictureClicked()
        onDoubleClicked: root.viewState.pictureDoubleClicked()
    }
    MouseArea {
        objectName: "miniDragSurface"
        anchors.fill: parent
        visible: root.mini
        acceptedButtons: Qt.LeftButton
        onPressed: root.viewState.miniPressed()
    }

    // 5: status.
    VideoCentreStatus {
        objectName: "centreStatus"
        anchors.fill: parent
        visible: !root.mini
        kind: !root.mini && root.revision >= 0 ? root.viewState.texts.centreStatus() : ""
        engineBuffering: root.model.engineState === "buffering"
        discProgress: root.model.disc.discProgress
        discProgressText: root.revision >= 0 ? root.viewState.texts.discProgressText() : ""
        discWaitText: root.revision >= 0 ? root.viewState.texts.discWaitText() : ""
        bufferText: root.revision >= 0 ? root.viewState.texts.bufferText() : ""
        loadingWaitText: root.revision >= 0 ? root.viewState.texts.loadingWaitText() : ""
        message: root.revision >= 0 ? root.viewState.texts.statusMessage() : ""
    }
    MiniVideoStatus {
        objectName: "miniStatus"
        anchors.fill: parent
        visible: root.mini
        kind: root.mini && root.revision >= 0 ? root.viewState.texts.miniStatus() : ""
        message: root.revision >= 0 ? root.viewState.texts.statusMessage() : ""
        waitText: root.revision >= 0 ? root.viewState.texts.waitText() : ""
        onRestore: root.viewState.toggleMiniPlayer()
    }

    // 6: the transcode panel.
    Loader {
        objectName: "transcodeLayer"
        anchors.fill: parent
        active: !root.mini && root.revision >= 0 && root.viewState.texts.showsTranscodePanel()
        // qmllint disable unqualified
        sourceComponent: TranscodePanel {
            card: root.revision >= 0 ? root.viewState.texts.transcodeCard() : ""
            queueText: root.revision >= 0 ? root.viewState.texts.queueText() : ""
            etaLine: root.revision >= 0 ? root.viewState.texts.etaLine() : ""
            showsEta: root.revision >= 0 && root.viewState.texts.transcodingShowsEta()
            accelerated: root.revision >= 0 && root.viewState.texts.transcodeAccelerated()
            supportsOriginFile: root.model.streams.supportsOriginFile
            originFailureText: root.revision >= 0 ? root.viewState.texts.originFailureText() : ""
            onPlayOrigin: root.viewState.chooseOrigin()
            onAccelerate: root.viewState.accelerateTranscode()
            onDismissUpgrade: root.viewState.dismissUpgrade()
        }
        // qmllint enable unqualified
    }

    // 7: the controls.
    Item {
        id: controlsLayer
        objectName: "controlsLayer"
        anchors.fill: parent
        opacity: root.controlsShown ? 1 : 0
        enabled: root.controlsShown
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        Loader {
            anchors.fill: parent
            active: !root.mini
            // qmllint disable unqualified
            sourceComponent: PlayerControlsView {
                id: bar
                objectName: "controlBar"
                model: root.model
                isFullScreen: root.viewState.fullScreen
                onUserInteraction: root.viewState.scheduleControlsHide()
                onToggleFullScreen: root.viewState.toggleFullScreen()
                onToggleMiniPlayer: root.viewState.toggleMiniPlayer()
                onDefinitionMenuPresentedChanged: root.viewState.definitionMenuPresented = bar.definitionMenuPresented
                onRatePopupPresentedChanged: root.viewState.ratePopupPresented = bar.ratePopupPresented
                onChapterPopupPresentedChanged: root.viewState.chapterPopupPresented = bar.chapterPopupPresented
                onAudioPopupPresentedChanged: root.viewState.audioPopupPresented = bar.audioPopupPresented
                onProgressBarHoveringChanged: root.viewState.progressBarHovering = bar.progressBarHovering
                Binding { target: bar; property: "definitionMenuPresented"; value: root.viewState.definitionMenuPresented }
                Binding { target: bar; property: "ratePopupPresented"; value: root.viewState.ratePopupPresented }
                Binding { target: bar; property: "chapterPopupPresented"; value: root.viewState.chapterPopupPresented }
                Binding { target: bar; property: "audioPopupPresented"; value: root.viewState.audioPopupPresented }
            }
            // qmllint enable unqualified
        }
        Loader {
            anchors.fill: parent
            active: root.mini
            // qmllint disable unqualified
            sourceComponent: MiniVideoPlayerControls {
                id: miniControls
                objectName: "miniControls"
                model: root.model
                onRestore: root.viewState.toggleMiniPlayer()
                onClose: root.viewState.requestClose()
                onToggleMute: root.viewState.toggleMute()
                onUserInteraction: root.viewState.showControls()
                onProgressBarHoveringChanged: root.viewState.progressBarHovering = miniControls.progressBarHovering
            }
            // qmllint enable unqualified
        }
    }

    // 8: the bottom line while the bar is hidden or covered.
    Item {
        objectName: "bottomProgress"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 3
        visible: opacity > 0
        opacity: root.revision >= 0 && VideoPlayerWindowRules.showsBottomProgress(root.viewState.bottomProgressOn, root.model.duration,
                                                                                 root.viewState.controlsVisible, root.panelOpen) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Accessible.ignored: true

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(1, 1, 1, 0.18)
        }
        Repeater {
            model: root.model.buffering.cachedRanges
            Rectangle {
                required property var modelData
                x: parent.width * modelData.start
                width: parent.width * (modelData.end - modelData.start)
                height: parent.height
                color: Qt.rgba(1, 1, 1, 0.32)
            }
        }
        Rectangle {
            objectName: "bottomProgressPlayed"
            width: parent.width * VideoPlayerWindowRules.bottomProgress(root.model.currentTime, root.model.duration)
            height: parent.height
            color: Colors.accent
        }
    }

    // 9 and 10: the notices, near the top.
    Column {
        anchors { top: parent.top; topMargin: 72; horizontalCenter: parent.horizontalCenter }
        spacing: 8
        visible: !root.mini

        PlayerToastCapsule {
            objectName: "resumeToast"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.resumeToast
        }
        PlayerToastCapsule {
            objectName: "toast"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.toast
        }
    }

    // 11: the countdown, in mini mode too.
    AutoNextCountdownCard {
        objectName: "autoNextCard"
        anchors { bottom: parent.bottom; bottomMargin: 80; horizontalCenter: parent.horizontalCenter }
        shown: root.model.playlist.autoNextCountdown >= 0
        text: root.revision >= 0 ? root.viewState.texts.countdownText() : ""
        onCancelled: root.viewState.cancelAutoNext()
    }

    // 12: the definition menu.
    Loader {
        objectName: "definitionMenuLayer"
        anchors.fill: parent
        active: root.viewState.definitionMenuPresented && !root.mini
        // qmllint disable unqualified
        sourceComponent: DefinitionMenu {
            tiles: root.revision >= 0 ? root.viewState.texts.definitionTiles() : []
            originSelected: root.revision >= 0 && root.viewState.texts.originSelected()
            originLocked: !root.model.streams.supportsOriginFile
            vipTitle: root.viewState.vipTitle
            vipDesc: root.viewState.vipDesc
            vipPrimary: root.viewState.vipPrimary
            onChoseDefinition: (bitrate) => { root.viewState.chooseDefinition(bitrate); root.viewState.closeDefinitionMenu() }
            onChoseOrigin: { root.viewState.chooseOrigin(); root.viewState.closeDefinitionMenu() }
            onDismissed: root.viewState.closeDefinitionMenu()
            onBuyVIP: root.viewState.openVIPPurchase()
        }
        // qmllint enable unqualified
    }

    // 13: the side panel over a scrim.
    Loader {
        objectName: "sidePanelLayer"
        anchors.fill: parent
        active: root.panelOpen && !root.mini
        // qmllint disable unqualified
        sourceComponent: VideoSidePanelHost {
            model: root.model
            viewState: root.viewState
        }
        // qmllint enable unqualified
    }

    // 14: the keyboard help.
    Loader {
        objectName: "shortcutHelpLayer"
        anchors.fill: parent
        active: root.model.panels.showShortcutHelp && !root.mini
        // qmllint disable unqualified
        sourceComponent: ShortcutHelpPanel {
            onDismissed: root.model.panels.showShortcutHelp = false
        }
        // qmllint enable unqualified
    }

    // The title-bar row, above everything as the desktop's title bar is: load speed and the
    // three panels' buttons.
    VideoTitlebarButtons {
        objectName: "titlebarButtons"
        anchors { top: parent.top; right: parent.right; topMargin: 6 }
        visible: !root.mini
        model: root.model
        viewState: root.viewState
    }

    // Where Tab comes back to the picture after the last control: the view's keys (its parent's)
    // act again, and the ring round the window tells so. Only Tab brings the focus here (the
    // view takes it back itself, to its root), so the ring never shows after a click.
    Item {
        objectName: "playerKeyStop"
        anchors.fill: parent
        activeFocusOnTab: true
        Accessible.role: Accessible.Pane
        Accessible.name: root.model.fileName

        // In the full accent: the muted one hardly shows on the picture's black edges.
        FocusFrame { radius: 0; border.color: Colors.accent }
    }
}
