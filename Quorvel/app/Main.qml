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

    objectName: "mainWindow"
    width: 1280
    height: 720
    minimumWidth: window.mainModel ? 1000 : 0
    minimumHeight: window.mainModel ? 640 : 0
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

    LoginPlaceholder {
        anchors.fill: parent
        visible: window.app.screen === "login"
        enabled: visible
        model: window.app.loginModel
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
