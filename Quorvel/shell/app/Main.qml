import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quorvel

// The root window: the introduction until it is completed, then the login screen while nobody
// is signed in and the main window while a session exists; the application menus throughout.
ApplicationWindow {
    id: window

    required property QuorvelApp app
    readonly property MainWindowModel mainModel: window.app.screen === "main" ? window.app.mainWindowModel : null
    readonly property bool playerChrome: window.mainModel !== null && window.mainModel.isAudioPlayerExpanded
    readonly property LoginWindowModel loginModel: window.app.screen === "login" ? window.app.loginWindowModel : null
    // The introduction and the login screen fix the window at their own size while they show.
    readonly property bool fixedToLogin: window.loginModel !== null
    readonly property bool fixedToOnboarding: window.app.screen === "onboarding"
    readonly property bool fixedSize: window.fixedToLogin || window.fixedToOnboarding
    readonly property size fixedContent: window.fixedToLogin ? Qt.size(460, 560)
                                                             : Qt.size(onboardingView.implicitWidth, onboardingView.implicitHeight)
    // Under the lock nothing beneath it takes input or the keyboard focus; once the lock screen
    // has faded in, nothing beneath it is drawn or read out either.
    readonly property bool lockCovers: window.app.isLocked && lockLayer.opacity >= 1
    // The menu bar adds to the window's height: the content keeps its own size below it.
    readonly property real barHeight: window.menuBar ? window.menuBar.implicitHeight : 0

    // Sets the size rules of the screen shown. The limits are lifted before the size changes, so
    // that a window manager never holds the new size to the old limits. The bindings below give
    // the first size; later changes come here once every binding has settled.
    // A window that changes its size keeps its centre where it was, inside its screen (the main
    // window after the smaller login window would otherwise run to the screen's edge).
    function fitScreen() {
        const fixed = window.fixedSize
        const size = fixed ? Qt.size(window.fixedContent.width, window.fixedContent.height + window.barHeight)
                           : Qt.size(1280, 720 + window.barHeight)
        const centre = Qt.point(window.x + window.width / 2, window.y + window.height / 2)
        window.maximumWidth = 16777215
        window.maximumHeight = 16777215
        window.minimumWidth = 0
        window.minimumHeight = 0
        window.width = size.width
        window.height = size.height
        if (window.visible && window.screen) {
            const left = window.screen.virtualX
            const top = window.screen.virtualY
            window.x = Math.max(left, Math.min(Math.round(centre.x - size.width / 2), left + window.screen.width - size.width))
            window.y = Math.max(top, Math.min(Math.round(centre.y - size.height / 2), top + window.screen.height - size.height))
        }
        window.minimumWidth = window.mainModel ? 1000 : (fixed ? size.width : 0)
        window.minimumHeight = window.mainModel ? 640 + window.barHeight : (fixed ? size.height : 0)
        if (fixed) {
            window.maximumWidth = size.width
            window.maximumHeight = size.height
        }
    }

    objectName: "mainWindow"
    width: window.fixedSize ? window.fixedContent.width : 1280
    height: (window.fixedSize ? window.fixedContent.height : 720) + window.barHeight
    minimumWidth: window.mainModel ? 1000 : (window.fixedSize ? window.fixedContent.width : 0)
    minimumHeight: window.mainModel ? 640 + window.barHeight : (window.fixedSize ? window.height : 0)
    maximumWidth: window.fixedSize ? window.fixedContent.width : 16777215
    maximumHeight: window.fixedSize ? window.height : 16777215
    visible: true
    // The title stays under the player frame too: screen readers name a window by its title,
    // and the title bar the window manager draws cannot hide it the way the frame hides the
    // program's own title row.
    title: window.app.windowTitle
    color: window.playerChrome ? Colors.playerChrome : Colors.windowBackground
    // The main window applies its own rule (dark under the full audio player as well); the
    // introduction and the login screen follow the appearance choice and, for "auto", the system.
    Colors.scheme: (window.mainModel ? window.mainModel.isDark
                                     : AppearancePreference.drawsDark(AppearancePreference.appearance,
                                                                       systemAppearance.isDark))
                   ? Colors.Dark : Colors.Light

    Component.onCompleted: window.app.rootDidAppear()
    onFixedSizeChanged: fitting.restart()
    onFixedContentChanged: fitting.restart()
    // A larger text makes the bar taller: a fixed screen keeps its own size below it.
    onBarHeightChanged: {
        if (window.fixedSize)
            fitting.restart()
    }

    // Fits the window on the next turn of the event loop, once every binding has settled.
    Timer {
        id: fitting

        interval: 0
        onTriggered: window.fitScreen()
    }

    SystemAppearanceObserver {
        id: systemAppearance
    }

    menuBar: AppMenuBar {
        commands: window.app.menuCommands
        visible: !window.lockCovers
        enabled: !window.app.isLocked
    }
    // Under the lock only quitting is left of the menus' commands.
    Shortcut {
        sequence: "Ctrl+Q"
        enabled: window.lockCovers
        onActivated: window.app.menuCommands.quit()
    }

    OnboardingViewModel {
        id: onboarding

        onCompleted: window.app.completeOnboarding()
    }

    // Made only while it is the screen: a hidden view would stay on the accessibility bus with its
    // heading and buttons under the login screen.
    Loader {
        id: onboardingView

        anchors.centerIn: parent
        // The introduction's button has the keys from the window's opening: Return presses it.
        focus: active
        active: window.app.screen === "onboarding"
        visible: !window.lockCovers
        enabled: !window.app.isLocked
        // qmllint disable unqualified
        sourceComponent: OnboardingView {
            objectName: "onboardingView"
            model: onboarding
        }
        // qmllint enable unqualified
    }

    Loader {
        id: loginLoader
        anchors.centerIn: parent
        active: window.loginModel !== null
        visible: !window.lockCovers
        enabled: !window.app.isLocked
        // qmllint disable unqualified
        sourceComponent: LoginWindow {
            shell: window.loginModel
        }
        // qmllint enable unqualified
    }

    // Under the lock the main window's views leave the window for `lockedAway`, an item of no
    // window: a hidden item stays on the accessibility bus with its names (the drive's folders and
    // files), one outside the window does not. They keep their state and come back on unlock.
    property Item lockedAway: Item {}

    // Where the main window's views live while the lock is open.
    Item {
        id: mainHome
        anchors.fill: parent
    }

    Loader {
        id: mainLoader
        parent: window.lockCovers ? window.lockedAway : mainHome
        anchors.fill: parent
        active: window.mainModel !== null
        visible: !window.lockCovers
        enabled: !window.app.isLocked
        // qmllint disable unqualified
        sourceComponent: MainWindow {
            model: window.mainModel
        }
        // qmllint enable unqualified
    }

    // An account-risk check of a request: the captcha page in a window of its own, which
    // waits for the unlock (it would take the keys meant for the lock field).
    Loader {
        active: window.app.securityPanel.presented && !window.app.isLocked
        // qmllint disable unqualified
        sourceComponent: SecurityVerificationWindow {
            panel: window.app.securityPanel
            reference: window
        }
        // qmllint enable unqualified
    }

    // The lock screen: above the menu bar and every sheet and popover of the window, fading in
    // and out; made anew each time the lock closes over the window.
    Item {
        id: lockLayer

        objectName: "appLockLayer"
        parent: T.Overlay.overlay
        anchors.fill: parent
        z: 1000000
        visible: opacity > 0
        opacity: window.app.isLocked ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        Loader {
            anchors.fill: parent
            active: lockLayer.visible
            focus: true
            // qmllint disable unqualified
            sourceComponent: AppLockScreen {
                id: lockScreen
                lock: window.app.lock
                onForgotRequested: lockScreen.forgotModel = window.app.makeForgotModel(false)
            }
            // qmllint enable unqualified
        }
    }
}
