import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The root window, for now: the introduction, then a placeholder of the login screen. The
// start-up sequence's root view (onboarding, login or main window by the stored flag and the
// session) takes this file's place.
ApplicationWindow {
    id: window

    property bool onboardingDone: false

    objectName: "mainWindow"
    width: 1280
    height: 720
    visible: true
    title: qsTr("Quorvel")
    color: Colors.windowBackground

    OnboardingViewModel {
        id: onboarding

        onCompleted: window.onboardingDone = true
    }

    OnboardingView {
        anchors.centerIn: parent
        visible: !window.onboardingDone
        enabled: visible
        model: onboarding
    }

    LoginPlaceholder {
        anchors.fill: parent
        visible: window.onboardingDone
    }
}
