import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareDialogView`: the share dialog, shown as a sheet over its model. For new entries it
// opens on the agreement (440 wide); then, 720 wide, a header, the phase's content (creating
// or loading, the failure, the ready link with its options and channels) and the footer. The
// toast, the traffic prompt, the traffic-limit overlay and the WeChat QR overlay lie over it.
// Its answer says how it was left: "close", "manage" (the share-link list) or "closeNow" (from
// the agreement or a failure, with nothing to send first).
Rectangle {
    id: root

    required property ShareDialogModel model

    signal answered(var answer)
    signal cancelled()

    readonly property bool agreementPhase: root.model.phaseName === "needAgreement"

    objectName: "shareDialog"
    implicitWidth: root.agreementPhase ? 440 : 720
    implicitHeight: root.agreementPhase ? agreement.implicitHeight : main.implicitHeight
    radius: 10
    color: Colors.surface
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("分享文件")

    ShareAgreementLayout {
        id: agreement
        visible: root.agreementPhase
        width: parent.width
        model: root.model
        onCloseRequested: root.answered("closeNow")
    }

    Column {
        id: main
        visible: !root.agreementPhase
        // Under a prompt laid over the dialog nothing takes the keys (Tab stays in the prompt).
        enabled: !root.model.guestDownload.hasGuestTrafficPrompt && !root.model.guestDownload.showFlowLimitDialog && !root.model.showWechatQR
        width: parent.width

        ShareDialogHeader {
            width: parent.width
            title: "分享文件"
            onCloseRequested: root.answered("close")
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }

        // Creating or loading.
        Item {
            visible: root.model.phaseName === "loading"
            width: parent.width
            height: 360

            Column {
                anchors.centerIn: parent
                spacing: 12

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: visible
                    implicitWidth: 32
                    implicitHeight: 32
                    Accessible.name: root.model.isExisting ? qsTr("正在加载…") : qsTr("正在创建分享…")
                }
                Text {
                    objectName: "shareLoadingText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.isExisting ? qsTr("正在加载…") : qsTr("正在创建分享…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        // The failure.
        Item {
            visible: root.model.phaseName === "failed"
            width: parent.width
            height: 360

            Column {
                anchors.centerIn: parent
                width: parent.width - 80
                spacing: 12

                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "exclamationmark.triangle"
                    size: AppFontScale.scaledSize(32, AppFontScale.level)
                    color: Colors.orange
                }
                Text {
                    objectName: "shareFailedText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr(root.model.failedMessage)
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PCModalButton {
                    objectName: "shareFailedClose"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: "关闭"
                    onClicked: root.answered("closeNow")
                }
            }
        }
        // The ready link.
        Column {
            visible: root.model.phaseName === "ready"
            width: parent.width

            ShareRulesBanner {
                width: parent.width
                model: root.model
            }
            Item {
                width: parent.width
                height: Math.max(options.implicitHeight, side.implicitHeight) + 40

                ShareOptionSections {
                    id: options
                    x: 20
                    y: 20
                    width: parent.width - 40 - side.width - 20
                    model: root.model
                }
                ShareSideColumn {
                    id: side
                    x: parent.width - 20 - width
                    y: 20
                    width: 230
                    model: root.model
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        ShareDialogFooter {
            width: parent.width
            model: root.model
            onLeave: (how) => root.answered(how)
        }
    }

    // The toast, 70 above the bottom edge.
    Rectangle {
        objectName: "shareToast"
        visible: root.model.hasToast
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 70
        width: toastText.implicitWidth + 28
        height: toastText.implicitHeight + 18
        radius: height / 2
        color: root.model.toastIsError ? Colors.dangerFill : Qt.rgba(0, 0, 0, 0.78)

        Text {
            id: toastText
            anchors.centerIn: parent
            text: root.model.toastText
            color: Colors.white
            FontScaled.size: 12
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    // The traffic prompt of download without login.
    VIPRequiredOverlay {
        objectName: "guestTrafficPrompt"
        anchors.fill: parent
        visible: root.model.guestDownload.hasGuestTrafficPrompt
        guideIcon: "download"
        title: root.model.guestDownload.guestTrafficExhausted ? "免登录下载流量已用完" : "免登录下载流量不足"
        desc: "请购买流量套餐包获得更多的免登录下载流量"
        primary: "购买流量"
        onBuy: root.model.buyTraffic()
        onClosed: root.model.clearGuestTrafficPrompt()
    }
    FlowLimitOverlay {
        objectName: "flowLimitOverlay"
        anchors.fill: parent
        visible: root.model.guestDownload.showFlowLimitDialog
        entry: root.model.guestDownload.flowLimit
        onCancelled: root.model.guestDownload.showFlowLimitDialog = false
        onBought: {
            root.model.guestDownload.showFlowLimitDialog = false;
            root.model.buyTraffic();
        }
        onConfirmed: root.model.confirmFlowLimit()
    }
    ShareQROverlay {
        objectName: "wechatOverlay"
        anchors.fill: parent
        visible: root.model.showWechatQR
        link: root.model.texts.shareLink
        receiveCode: root.model.texts.effectiveCode
        wechat: true
        onClosed: root.model.showWechatQR = false
    }
}
