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
    // The introduction and the login screen fix the window at their own size while they show.
    readonly property bool fixedToLogin: window.loginModel !== null
    readonly property bool fixedToOnboarding: window.app.screen === "onboarding"
    readonly property bool fixedSize: window.fixedToLogin || window.fixedToOnboarding
    readonly property size fixedContent: window.fixedToLogin ? Qt.size(460, 560)
                                                             : Qt.size(onboardingView.implicitWidth, onboardingView.implicitHeight)
    // The menu bar adds to the window's height: the content keeps its own size below it.
    readonly property real barHeight: window.menuBar ? window.menuBar.implicitHeight : 0

    objectName: "mainWindow"
    width: window.fixedSize ? window.fixedContent.width : 1280
    height: (window.fixedSize ? window.fixedContent.height : 720) + window.barHeight
    minimumWidth: window.mainModel ? 1000 : (window.fixedSize ? window.fixedContent.width : 0)
    minimumHeight: window.mainModel ? 640 + window.barHeight : (window.fixedSize ? window.height : 0)
    maximumWidth: window.fixedSize ? window.fixedContent.width : 16777215
    maximumHeight: window.fixedSize ? window.height : 16777215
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
        id: onboardingView

        objectName: "onboardingView"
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
