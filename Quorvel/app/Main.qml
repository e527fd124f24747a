import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The root window: the introduction until it is completed, then the login screen while nobody
// is signed in and the main window while a session exists; the application menus throughout.
ApplicationWindow {
    id: window

    required property QuorvelApp app
    readonly property MainWindowModel mainModel: window.app.screen === "main" ? window.app.mainWindowModel : null
    readonly property bool playerChrome: window.mainModel !== null && window.mainModel.isAudioPlayerExpanded
    readonly property LoginWindowModel loginModel: window.app.screen === "login" ? window.app.loginWindowModel : null
    // The login screen fixes the window at its own size while it shows.
    readonly property bool fixedToLogin: window.loginModel !== null

    objectName: "mainWindow"
    width: window.fixedToLogin ? 460 : 1280
    height: window.fixedToLogin ? 560 : 720
    minimumWidth: window.mainModel ? 1000 : (window.fixedToLogin ? 460 : 0)
    minimumHeight: window.mainModel ? 640 : (window.fixedToLogin ? 560 : 0)
    maximumWidth: window.fixedToLogin ? 460 : 16777215
    maximumHeight: window.fixedToLogin ? 560 : 16777215
    visible: true
    title: window.playerChrome ? "" : window.app.windowTitle
    color: window.playerChrome ? Colors.playerChrome : Colors.windowBackground
    Colors.scheme: window.mainModel && window.mainModel.isDark ? Colors.Dark : Colors.Light

    Component.onCompleted: window.app.rootDidAppear()

    menuBar: AppMenuBar {
        commands: window.app.menuCommands
    }

    OnboardingViewModel {
        id: onboarding

        onCompleted: window.app.completeOnboarding()
    }

    OnboardingView {
        anchors.centerIn: parent
        visible: window.app.screen === "onboarding"
        enabled: visible
        model: onboarding
    }

    Loader {
        id: loginLoader
        anchors.centerIn: parent
        active: window.loginModel !== null
        // qmllint disable unqualified
        sourceComponent: LoginWindow {
            shell: window.loginModel
        }
        // qmllint enable unqualified
    }

    Loader {
        id: mainLoader
        anchors.fill: parent
        active: window.mainModel !== null
        // qmllint disable unqualified
        sourceComponent: MainWindow {
            model: window.mainModel
        }
        // qmllint enable unqualified
    }
}
