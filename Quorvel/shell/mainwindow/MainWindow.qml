import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MainWindow`: the root view while a session exists. The toolbar row (sidebar button, the
// destination's title, the account button), the sidebar and the destination's screen; above
// them the forced-logout card, the account menu, the full audio player and the toast of what a
// closed sheet says. The model keeps the state and reacts to the application's events.
Item {
    id: root

    required property MainWindowModel model
    // The dark player frame is on (the window's colour and title follow it).
    readonly property bool playerChromeApplied: chrome.applied

    implicitWidth: 1280
    implicitHeight: 720

    Component.onCompleted: {
        root.model.screens.webLoginReceiver.view = root
        root.model.screens.webDownloadReceiver.view = root
        root.model.windowShown()
    }

    PlayerWindowChrome {
        id: chrome
        active: root.model.isAudioPlayerExpanded
        onCloseRequested: root.model.closeAudioPlayer()
    }
    SidebarToggleIconInstaller {
        onToggleRequested: root.model.toggleSidebar()
    }
    // The desktop's appearance, for "auto".
    SystemAppearanceObserver {
        id: systemAppearance
        Component.onCompleted: root.model.setSystemAppearanceDark(systemAppearance.isDark)
        onIsDarkChanged: root.model.setSystemAppearanceDark(systemAppearance.isDark)
    }
    Connections {
        target: root.Window.window
        function onActiveChanged() {
            if (root.Window.active)
                root.model.sceneBecameActive()
        }
    }

    // The split view with its toolbar; no input and no tooltips under the full audio player.
    // Hidden once the player's opaque view covers it: what nobody sees is not shown to screen
    // readers either.
    Item {
        id: split
        objectName: "mainSplitView"
        anchors.fill: parent
        visible: audioPlayerLayer.status !== Loader.Ready
        enabled: !root.model.isAudioPlayerExpanded
        HelpTooltips.disabled: root.model.isAudioPlayerExpanded

        Rectangle {
            id: toolbar
            objectName: "mainToolbar"
            visible: !root.playerChromeApplied
            anchors.left: parent.left
            anchors.right: parent.right
            height: visible ? 44 : 0
            color: Colors.windowBackground

            SidebarToggleButton {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.model.toggleSidebar()
            }
            Text {
                anchors.centerIn: parent
                text: qsTr(root.model.routeTitle)
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AccountToolbarView {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.model.isAudioPlayerExpanded
                model: root.model.screens.accountModel
                onClicked: root.model.postToggleAccountMenu()
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Colors.divider
            }
        }

        MainSidebar {
            id: sidebar
            objectName: "mainSidebar"
            visible: root.model.sidebarVisible
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: visible ? 220 : 0
            model: root.model
        }
        Rectangle {
            visible: sidebar.visible
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            width: 1
            color: Colors.divider
        }
        // The route's page: each page below shows while the route names it by its object name
        // (routePage, from the routes' table); a route that names none shows this placeholder.
        PlaceholderPage {
            objectName: "detailScreen"
            visible: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            title: root.model.routeTitle
        }
        // The audio library's home; its model is the window's, so the shelves survive route switches.
        Loader {
            objectName: "listenScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: ListenShelfView {
                model: root.model.screens.listenModel
            }
            // qmllint enable unqualified
        }
        // The video library's home, over the window's model as the audio library's is.
        Loader {
            objectName: "watchScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: WatchShelfView {
                model: root.model.screens.watchModel
            }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "transferScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: TransferView {
                model: root.model.screens.transferModel
            }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "uploadTestScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: UploadTestView {
                model: root.model.screens.uploadTestModel
            }
            // qmllint enable unqualified
        }
        // Made anew each time the destination is chosen: its sheets and confirmations start closed.
        Loader {
            objectName: "cloudDownloadScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: CloudDownloadView {
                model: root.model.screens.cloudModel
            }
            // qmllint enable unqualified
        }
        // A new screen over a new model for every visit.
        Loader {
            objectName: "settingsScreen"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            // qmllint disable unqualified
            sourceComponent: SettingsView {
                model: root.model.settingsModel
            }
            // qmllint enable unqualified
        }
        // The routes that show one file list (starred, the two histories): one screen, whose
        // pane follows the route.
        // qmllint disable unqualified
        Loader {
            objectName: "detailFileList"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: FilesView {
                model: root.model.currentFileList
                cloudModel: root.model.screens.cloudModel
                allowsDuplicateLookup: false
                handlesGlobalCommands: true
                fullAudioPlayerShown: root.model.isAudioPlayerExpanded
                onOpenCloudDownload: root.model.openCloudDownload()
            }
        }
        // Made anew each time the route is chosen (its labels load again); an open label stays
        // open, since the label's file list keeps it.
        Loader {
            objectName: "tagsPage"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: TagsPage {
                page: root.model.screens.tagsPage
            }
        }
        // Made anew each time the route is chosen; the model keeps the links and loads them
        // when the page first shows.
        Loader {
            objectName: "shareListPage"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: ShareListView {
                model: root.model.screens.shareModel
            }
        }
        Loader {
            objectName: "familySharePage"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: FamilyShareView {
                model: root.model.screens.familyShareModel
            }
        }
        Loader {
            objectName: "recycleBinPage"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: RecycleBinView {
                page: root.model.screens.recyclePage
            }
        }
        Loader {
            objectName: "recentOperationPage"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: RecentOperationsView {
                page: root.model.screens.recentPage
            }
        }
        // The all-files page: its panes, each a file list screen.
        Loader {
            objectName: "filesWorkspace"
            active: root.model.routePage === objectName
            anchors.top: toolbar.bottom
            anchors.bottom: parent.bottom
            anchors.left: sidebar.right
            anchors.leftMargin: sidebar.visible ? 1 : 0
            anchors.right: parent.right
            sourceComponent: FilesWorkspaceView {
                model: root.model.screens.filesWorkspace
                paneContent: FilesWorkspacePane {
                    cloudModel: root.model.screens.cloudModel
                    fullAudioPlayerShown: root.model.isAudioPlayerExpanded
                    onOpenCloudDownload: root.model.openCloudDownload()
                }
            }
        }
        // qmllint enable unqualified

        // The members-only prompt.
        VIPRequiredOverlay {
            objectName: "membershipGuideLayer"
            anchors.fill: parent
            visible: root.model.membershipGuide.shown
            title: root.model.membershipGuide.title
            desc: root.model.membershipGuide.desc
            primary: root.model.membershipGuide.primary
            secondary: root.model.membershipGuide.secondary
            guideIcon: root.model.membershipGuide.icon
            showScrim: root.model.membershipGuide.scrim
            onBuy: primary => root.model.membershipGuide.buy(primary)
            onClosed: root.model.membershipGuide.close()
        }

        ForceLogoutPresenter {
            kicked: root.model.sessionKicked
            message: root.model.sessionKickedMessage
            onRelogin: root.model.forcedLogoutRelogin()
            onCancel: root.model.forcedLogoutCancel()
        }
    }

    // The account menu: a popover under the account button. It takes the keys as the program's
    // other popovers do (PlainMenuItem): its first command has them, Up and Down go through the
    // commands, Tab reaches 扩容 too, Return and Space press, Esc closes it and the account button
    // has the keys back. A click anywhere outside closes it and reaches nothing below (the layer
    // under it takes the click); something else that takes the keys (a dialog opened over the
    // window) closes it, as a click there would.
    MouseArea {
        objectName: "accountMenuDismiss"
        anchors.fill: parent
        visible: root.model.showAccountMenu
        acceptedButtons: Qt.AllButtons
        onClicked: root.model.showAccountMenu = false
    }
    Popup {
        id: accountMenu

        objectName: "accountMenuLayer"
        x: root.width - accountMenu.width - 10
        y: 44 + 6
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        // What screen readers call it: it has no heading of its own.
        readonly property string dialogName: qsTr("账户")
        onClosed: root.model.showAccountMenu = false
        Component.onCompleted: if (root.model.showAccountMenu) accountMenu.open()

        Connections {
            target: root.model
            function onShowAccountMenuChanged() {
                if (root.model.showAccountMenu)
                    accountMenu.open()
                else
                    accountMenu.close()
            }
        }
        Connections {
            target: root.Window.window
            enabled: accountMenu.opened
            function onActiveFocusItemChanged() {
                const item = root.Window.activeFocusItem
                if (!item || item === root.Window.contentItem)
                    return
                // (The popover's own item holds its content.)
                for (let p = item; p; p = p.parent) {
                    if (p === accountMenu.contentItem.parent)
                        return
                }
                accountMenu.close()
            }
        }

        background: Item {
            // The shadow (black at 0.18, 6 down), spread by two translucent layers.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                anchors.topMargin: 4
                radius: 14
                color: Qt.rgba(0, 0, 0, 0.06)
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                anchors.topMargin: 2
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.06)
            }
            Rectangle {
                objectName: "accountMenuCard"
                anchors.fill: parent
                radius: 12
                color: Colors.surface
                border.width: 1
                border.color: Colors.outline
            }
        }
        contentItem: AccountMenuView {
            model: root.model.screens.accountModel
            accountNumber: root.model.accountNumber
            onOpenSettings: root.model.accountMenuOpenSettings()
            onBuyVIP: (anchor) => root.model.accountMenuBuyVIP(anchor)
            onLogout: root.model.accountMenuLogout()
        }
    }

    // What last had the keys in the window's own views (the row or button that opened the full
    // audio player), and whether it showed its focus mark: the keys go back there when the player
    // leaves (closed by Esc, its button or the window's ×, or minimised). The player's view hides
    // the views below it, which takes the keys from them, so they are noted as they move.
    property Item keysBeforePlayer: null
    property bool keysBeforePlayerMarked: false
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            for (let p = item; p; p = p.parent) {
                if (p === split) {
                    root.keysBeforePlayer = item
                    root.keysBeforePlayerMarked = root.showsFocusMark(item)
                    return
                }
            }
        }
    }
    // (Untyped: a control's `visualFocus`, absent from other items.)
    function showsFocusMark(item) {
        return item.visualFocus === true
    }
    function giveKeysBack() {
        const back = root.keysBeforePlayer
        const now = root.Window.activeFocusItem
        // Only where nothing shown took them in the meantime (a sheet, a popover): they fell to
        // the player's layer or to an item that holds this view.
        let free = !now || now === audioPlayerLayer || !now.visible
        for (let p = root; p && !free; p = p.parent)
            free = p === now
        if (back && free && back.visible && back.enabled && audioPlayerLayer.status === Loader.Null)
            back.forceActiveFocus(root.keysBeforePlayerMarked ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    Timer {
        id: keysBackLater
        interval: 0
        onTriggered: root.giveKeysBack()
    }

    // The full audio player, made anew each time it is shown.
    Loader {
        id: audioPlayerLayer
        objectName: "audioPlayerLayer"
        anchors.fill: parent
        active: root.model.isAudioPlayerExpanded && root.model.audioPlayer.model !== null
        // Once the views below show again.
        onStatusChanged: if (audioPlayerLayer.status === Loader.Null) keysBackLater.restart()
        // qmllint disable unqualified
        sourceComponent: AudioPlayerWindow {
            model: root.model.audioPlayer.model
            onMinimizeRequested: root.model.minimizeAudioPlayer()
            onCloseRequested: root.model.closeAudioPlayer()
            onBuyVIPRequested: root.model.accountMenuBuyVIP("")
        }
        // qmllint enable unqualified
    }

    // The file list's keyboard shortcuts, over the window while the flag is on.
    Loader {
        objectName: "shortcutHelpOverlay"
        anchors.fill: parent
        active: root.model.showFilesShortcutHelp
        // qmllint disable unqualified
        sourceComponent: FileShortcutHelpPanel {
            onDismissed: root.model.showFilesShortcutHelp = false
        }
        // qmllint enable unqualified
    }
    Shortcut {
        sequence: "Esc"
        enabled: root.model.showFilesShortcutHelp
        onActivated: root.model.showFilesShortcutHelp = false
    }
    // The update window: a model of its own for each presentation.
    Loader {
        anchors.fill: parent
        active: root.model.autoUpdate.shown && root.model.autoUpdate.check !== null
        // qmllint disable unqualified
        sourceComponent: Item {
            UpdateCheckView {
                id: updateView
                anchors.centerIn: parent
                model: root.model.autoUpdate.check
                onCloseRequested: root.model.autoUpdate.shown = false
            }
            // Opened once the view stands in the window.
            Timer {
                interval: 0
                running: true
                onTriggered: updateView.open()
            }
        }
        // qmllint enable unqualified
    }
    // A new sheet for every share context; it asks the window to close it.
    Loader {
        id: shareReceiveLoader
        objectName: "shareReceiveLoader"
        anchors.fill: parent
        active: false
        Component.onCompleted: shareReceiveLoader.active = root.model.shareReceive.model !== null

        Connections {
            target: root.model.shareReceive
            function onContextChanged() {
                shareReceiveLoader.active = false;
                shareReceiveLoader.active = root.model.shareReceive.model !== null;
            }
        }
        // qmllint disable unqualified
        sourceComponent: ShareReceiveSheet {
            model_: root.model.shareReceive.model
            pane: root.model.screens.filesModel
            guideShown: root.model.membershipGuide.shown
            guideTitle: root.model.membershipGuide.title
            guideDesc: root.model.membershipGuide.desc
            guidePrimary: root.model.membershipGuide.primary
            guideSecondary: root.model.membershipGuide.secondary
            onGuideBought: primary => root.model.membershipGuide.buy(primary)
            onGuideClosed: root.model.membershipGuide.close()
            onCloseRequested: root.model.shareReceive.close(model_)
        }
        // qmllint enable unqualified
    }

    // What a sheet says once it has closed: why a download a web page's link asked for was refused
    // before any byte (the transfers list the failed task too), a received share's save.
    ShareToast {
        objectName: "windowToast"
        anchors.fill: parent
        // Above the pages' bottom bars (the pager, the selection bar).
        anchors.bottomMargin: 44
        text: root.model.toastText
        isError: root.model.toastIsError
    }

    // The flights of started downloads to the transfers entry, over everything; no input.
    TransferFlyOverlay {
        objectName: "transferFlyOverlay"
        anchors.fill: parent
        center: root.model.transferFly
    }
}
