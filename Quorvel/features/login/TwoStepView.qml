import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TwoStepView`: the SMS verification card (360 wide) the login window shows as a sheet while
// the model's showTwoStep is true. The code request raises the model's showTwoStepCaptcha, and
// the window model stacks the captcha over the card; a two-step failure shows in the card's own
// "提示" alert. When the card goes, for whatever reason, the two-step state is reset.
Rectangle {
    id: root

    required property LoginViewModel model

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * 28
    color: Colors.windowBackground

    Component.onDestruction: if (root.model) root.model.twoStep.dismissTwoStep()

    Column {
        id: column

        x: 28
        y: 28
        width: parent.width - 2 * 28

        LoginIconBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "iphone"
            symbolSize: 26
        }
        // The card's heading to screen readers: it names the card's window of its own on the bus.
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 6
            text: qsTr("该操作需要进行手机短信验证")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "twoStepMobile"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 6
            text: root.model.twoStep.twoStepMobile.length > 0 ? root.model.twoStep.twoStepMobile : "--"
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 18
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: parent.width
            height: 20
        }
        UnderlineField {
            objectName: "twoStepCodeField"
            width: parent.width
            placeholder: "请输入短信验证码"
            text: root.model.twoStep.twoStepCode
            onEdited: value => root.model.twoStep.twoStepCode = value
            leading: [
                CodeFieldIcon {}
            ]
            trailing: [
                CodeRequestButton {
                    objectName: "twoStepCodeRequest"
                    countdown: root.model.twoStep.twoStepCountdown
                    busy: root.model.isBusy
                    onClicked: root.model.twoStep.requestTwoStepCode()
                }
            ]
        }
        Item {
            width: parent.width
            height: 24
        }
        Row {
            width: parent.width
            spacing: 12

            Button {
                id: cancel

                objectName: "twoStepCancel"
                width: (parent.width - 12) / 2
                text: qsTr("取消")
                Accessible.name: text
                onClicked: root.model.twoStep.dismissTwoStep()

                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: cancel.text
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
                background: Rectangle {
                    implicitHeight: 32
                    radius: 6
                    color: cancel.down ? Colors.border : Colors.hoverFill
                    border.width: cancel.visualFocus ? 2 : 0
                    border.color: Colors.accent
                }
            }
            Button {
                id: verify

                objectName: "twoStepVerify"
                width: (parent.width - 12) / 2
                text: qsTr("验证并登录")
                enabled: LoginFormRules.twoStepVerifyEnabled(root.model.twoStep.twoStepCode, root.model.isBusy)
                Accessible.name: text
                onClicked: root.model.twoStep.runSubmitTwoStep()

                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: verify.text
                    color: Colors.white
                    FontScaled.size: 13
                }
                background: Rectangle {
                    implicitHeight: 32
                    radius: 6
                    color: verify.enabled ? (verify.down ? Colors.accentFillHover : Colors.accentFill) : Colors.accentMuted
                    border.width: verify.visualFocus ? 2 : 0
                    border.color: Colors.accentHover
                }
            }
        }
    }

    // The card's own alert for two-step failures; closing it in any way clears the error.
    Popup {
        id: alert

        objectName: "twoStepAlert"
        parent: root
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        visible: root.model.twoStep.twoStepError.length > 0
        closePolicy: Popup.CloseOnEscape
        onClosed: root.model.twoStep.clearTwoStepError()

        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.border
        }
        contentItem: AlertSheet {
            title: qsTr("提示")
            message: qsTr(root.model.twoStep.twoStepError)
            buttons: [{ "title": qsTr("好"), "primary": true }]
            primaryIndex: 0
            onAnswered: root.model.twoStep.clearTwoStepError()
            onCancelled: root.model.twoStep.clearTwoStepError()
        }
    }
}
