import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `LoginWindow`: the sign-in screen, 460 × 560: the header (logo and "Quorvel"; five taps open
// the environment panel), the tabs "扫码登录", "账号登录" and "短信登录" with the selected tab's
// form, the provider row and the consent line; the registration or the mobile-binding view in
// their place while the view model asks for them; the consent card and the environment panel
// over everything. The sheets and alerts of the flows are the window model's.
Rectangle {
    id: root

    required property LoginWindowModel shell
    readonly property LoginViewModel model: root.shell.model

    objectName: "loginWindow"
    implicitWidth: 460
    implicitHeight: 560
    color: Colors.windowBackground

    // Under the consent card or the environment panel the screen takes no keys: Tab goes round
    // the card's own controls.
    readonly property bool screenTakesKeys: !root.model.consent.showAgreementPrompt && !root.shell.showEnvSwitch

    // The window the screen is shown in (known once the item is in one).
    readonly property QtObject hostWindow: root.Window.window
    readonly property Item focusedItem: root.Window.activeFocusItem
    onFocusedItemChanged: scroller.keepInView(root.focusedItem)

    onHostWindowChanged: {
        if (root.hostWindow)
            root.shell.appeared(root.hostWindow);
    }
    Component.onCompleted: {
        if (root.hostWindow)
            root.shell.appeared(root.hostWindow);
    }
    Component.onDestruction: root.shell.disappeared()

    // The window keeps its size at every text size; what no longer fits scrolls above the provider
    // row and the consent line, which stay at the bottom in view (the consent is what the user
    // must tick before signing in).
    Flickable {
        id: scroller

        objectName: "loginScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        enabled: root.screenTakesKeys
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        // The control that takes the keys (Tab, Shift+Tab) is scrolled into view whole: at the
        // larger text sizes the form runs past the window's bottom, and a control under it got
        // the keys out of sight.
        function keepInView(item: Item) {
            if (!item || !scroller.interactive)
                return;
            let inside = item;
            while (inside && inside !== column)
                inside = inside.parent;
            if (!inside)
                return;
            const margin = 8;
            const area = item.mapToItem(column, 0, 0, item.width, item.height);
            if (area.y - margin < scroller.contentY)
                scroller.contentY = Math.max(0, area.y - margin);
            else if (area.y + area.height + margin > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                             area.y + area.height + margin - scroller.height);
        }

        ColumnLayout {
            id: column

            x: 40
            width: scroller.width - 80
            height: scroller.contentHeight
            spacing: 0

            AbstractButton {
                id: header

                objectName: "loginHeader"
                Layout.alignment: Qt.AlignHCenter
                visible: !root.model.registration.showRegister
                topPadding: 16
                bottomPadding: 22
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: "Quorvel"
                onClicked: root.shell.tapHeader()

                contentItem: Row {
                    spacing: 10

                    BundleImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "zarnlogo_square"
                        size: 40
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Quorvel"
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1
                        FontScaled.size: 20
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                background: Item {}
            }

            // The registration and the mobile binding take the place of the tabs and forms.
            LoginViewSlot {
                objectName: "registerSlot"
                Layout.fillWidth: true
                visible: root.model.registration.showRegister
                shown: root.model.registration.showRegister
                view: root.shell.viewUrl("RegisterView")
                model: root.model
            }
            LoginViewSlot {
                objectName: "bindMobileSlot"
                Layout.fillWidth: true
                visible: !root.model.registration.showRegister && root.model.binding.showBindMobile
                shown: !root.model.registration.showRegister && root.model.binding.showBindMobile
                view: root.shell.viewUrl("BindMobileView")
                model: root.model
            }

            Row {
                objectName: "loginTabs"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 24
                visible: !root.model.registration.showRegister && !root.model.binding.showBindMobile
                spacing: 28

                Repeater {
                    model: root.shell.tabs

                    // qmllint disable unqualified
                    delegate: LoginTabButton {
                        required property string modelData

                        objectName: "loginTab-" + modelData
                        title: modelData
                        active: root.shell.tab === modelData
                        onClicked: root.shell.tab = modelData
                    }
                    // qmllint enable unqualified
                }
            }
            Loader {
                id: form

                objectName: "loginForm"
                Layout.fillWidth: true
                visible: !root.model.registration.showRegister && !root.model.binding.showBindMobile
                sourceComponent: root.shell.tab === root.shell.tabs[0] ? qrForm
                               : (root.shell.tab === root.shell.tabs[1] ? passwordForm : smsForm)
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
    Column {
        id: footer

        // The form runs past the scroller (the larger text sizes): the line the scroller's edge
        // cuts is cut over a line's height of blank space, not under the provider row's label,
        // where the two read as overlapping.
        readonly property bool belowACutForm: column.implicitHeight > root.height - thirdParty.height - agreement.height

        enabled: root.screenTakesKeys
        x: 40
        width: parent.width - 80
        anchors.bottom: parent.bottom

        Item {
            width: 1
            height: footer.belowACutForm ? lineHeight.implicitHeight : 0
        }
        LoginViewSlot {
            id: thirdParty

            objectName: "thirdPartySlot"
            width: parent.width
            visible: !root.model.registration.showRegister && !root.model.binding.showBindMobile
            view: root.shell.viewUrl("ThirdPartyView")
            model: root.model
        }
        LoginViewSlot {
            id: agreement

            objectName: "agreementSlot"
            width: parent.width
            visible: !root.model.registration.showRegister && !root.model.binding.showBindMobile
            view: root.shell.viewUrl("AgreementView")
            model: root.model
        }
    }

    // The height of a line of the forms' texts, at the text size of the moment.
    Text {
        id: lineHeight

        visible: false
        text: "Quorvel"
        FontScaled.size: 13
        Accessible.ignored: true
    }

    // qmllint disable unqualified
    Component {
        id: qrForm

        QRLoginView {
            model: root.model
        }
    }
    Component {
        id: passwordForm

        PasswordLoginView {
            model: root.model
        }
    }
    Component {
        id: smsForm

        SMSLoginView {
            model: root.model
        }
    }
    // qmllint enable unqualified

    // The consent card over the screen dimmed by black at 35 %.
    Item {
        id: consent

        objectName: "consentOverlay"
        anchors.fill: parent
        opacity: root.model.consent.showAgreementPrompt ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
        Rectangle {
            anchors.fill: parent
            color: Colors.black
            opacity: 0.35
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        LoginViewSlot {
            id: consentCard

            objectName: "consentCardSlot"
            anchors.centerIn: parent
            shown: consent.visible
            focus: true
            view: root.shell.viewUrl("AgreementPromptView")
            model: root.model
            onLoaded: consentCard.forceActiveFocus()
        }
        Connections {
            target: consentCard.item
            ignoreUnknownSignals: true

            function onAgree() { root.shell.agreeToTerms(); }
            function onDecline() { root.shell.declineTerms(); }
            function onOpenPage(url) { root.shell.openTermsPage(url); }
        }
    }

    // Made while it shows or fades: a hidden panel would stay on the accessibility bus with its
    // rows under the login screen.
    Loader {
        id: envSwitch

        objectName: "envSwitchPanel"
        anchors.fill: parent
        opacity: root.shell.showEnvSwitch ? 1 : 0
        visible: envSwitch.opacity > 0
        active: envSwitch.visible
        // qmllint disable unqualified
        sourceComponent: EnvironmentSwitchPanel {
            panel: root.shell.environmentPanel
            onCloseRequested: root.shell.showEnvSwitch = false
        }
        // qmllint enable unqualified

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
    }
}
