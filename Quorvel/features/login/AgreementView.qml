import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AgreementView`: the consent line under the sign-in forms, a circular check box and
// "我已阅读并同意 《用户服务协议》和《隐私政策》" on one line; the links open the two pages in the
// information sheet. A line longer than the width it is given (English at a larger text size)
// goes on beside the box on a second line, broken between its pieces.
Item {
    id: root

    required property LoginViewModel model
    readonly property real wordsWidth: Math.ceil(lead.implicitWidth + agreementLink.implicitWidth
                                                 + joiner.implicitWidth + privacyLink.implicitWidth)

    implicitWidth: tick.implicitWidth + line.spacing + root.wordsWidth
    implicitHeight: 14 + line.height + 12

    Item {
        id: line

        readonly property real spacing: 6

        y: 14
        anchors.horizontalCenter: parent.horizontalCenter
        width: tick.width + line.spacing + words.width
        height: Math.max(tick.y + tick.height, words.y + words.height)

        // The box has no action of its own: this button around it takes the click, Space and the
        // focus, and rings the box while the keyboard is on it. It stands beside the first line.
        PlainCheckRow {
            id: tick

            objectName: "agreementCheckbox"
            y: Math.max(0, (lead.height - height) / 2)
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("我已阅读并同意 ").trim()
            Accessible.checkable: true
            checked: root.model.consent.agreedToTerms
            Accessible.checked: root.model.consent.agreedToTerms
            onClicked: root.model.consent.agreedToTerms = !root.model.consent.agreedToTerms

            contentItem: LoginCheckbox {
                checked: root.model.consent.agreedToTerms
                circular: true
                size: 13
            }
            topInset: -2
            bottomInset: -2
            leftInset: -2
            rightInset: -2
            background: Rectangle {
                radius: width / 2
                color: "transparent"
                border.width: tick.visualFocus ? 1.5 : 0
                border.color: Colors.accent
            }
        }
        Flow {
            id: words

            objectName: "agreementWords"
            x: tick.width + line.spacing
            y: Math.max(0, (tick.height - lead.height) / 2)
            width: Math.min(root.wordsWidth, root.width - tick.width - line.spacing)
            spacing: 0

            Text {
                id: lead
                text: qsTr("我已阅读并同意 ")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.ignored: true
            }
            AgreementLink {
                id: agreementLink
                objectName: "agreementLink"
                title: qsTr("《用户服务协议》")
                onClicked: root.model.consent.openInfoPage("用户服务协议", String(root.model.consent.agreementURL))
            }
            Text {
                id: joiner
                text: qsTr("和")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.ignored: true
            }
            AgreementLink {
                id: privacyLink
                objectName: "privacyLink"
                title: qsTr("《隐私政策》")
                onClicked: root.model.consent.openInfoPage("隐私政策", String(root.model.consent.privacyURL))
            }
        }
    }
}
