import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PaymentSheet`: one order from its submission to its result. The header ("支付" or
// "支付成功", the close mark: Escape), the order column (product, amount, order number, payment
// channel, the hint) and the state area: while waiting the QR code with its countdown (or the
// signed card, the web cashier's note, a spinner), the status line and the two buttons; then
// the result: paid, paid but not activated (with the order number to copy) or not completed,
// its button closing the sheet (Return).
Rectangle {
    id: root

    required property PurchaseSheetPage sheet
    readonly property PurchaseCenterModel model: root.sheet.model
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property bool waiting: root.sheet.payment.resultKind === "waiting"

    implicitWidth: 760
    implicitHeight: 480
    color: root.colors.surface

    Keys.onEscapePressed: root.model.payment.dismissPayment()
    Keys.onReturnPressed: { if (!root.waiting) root.model.payment.dismissPayment() }
    Keys.onEnterPressed: { if (!root.waiting) root.model.payment.dismissPayment() }

    component SmallText: Text {
        color: PurchaseStyle.colors(Colors.Light).textSecondary
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 52
            Text {
                objectName: "paymentTitle"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: root.sheet.payment.paymentTitle
                color: root.colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "paymentClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                focusPolicy: Qt.StrongFocus
                onClicked: root.model.payment.dismissPayment()
                background: FocusFrame {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 12
                        color: root.colors.textSecondary
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: root.colors.divider }

        Row {
            width: parent.width
            height: root.height - 53

            // The order column.
            Item {
                width: 280
                height: parent.height
                Column {
                    id: orderColumn
                    // The labels' column is 56 wide, or as wide as the longest word of a label
                    // asks (English, a larger text size); a longer label goes on to a second line.
                    readonly property real labelWidth: {
                        // The font is read here so that the width follows the text size.
                        if (!labelMetrics.font)
                            return 56
                        let widest = 56
                        for (const row of root.sheet.payment.orderRows)
                            for (const word of row.label.split(" "))
                                widest = Math.max(widest, Math.ceil(labelMetrics.advanceWidth(word)) + 1)
                        return widest
                    }
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 12
                    SmallText {
                        id: labelSample
                        visible: false
                    }
                    FontMetrics {
                        id: labelMetrics
                        font: labelSample.font
                    }
                    Text {
                        text: qsTr("订单信息")
                        color: root.colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 13
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        model: root.sheet.payment.orderRows
                        // qmllint disable unqualified
                        delegate: Row {
                            id: orderRow
                            required property var modelData
                            spacing: 8
                            SmallText {
                                width: orderColumn.labelWidth
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.WordWrap
                                text: orderRow.modelData.label
                            }
                            TextEdit {
                                objectName: "paymentOrder." + orderRow.modelData.label
                                width: orderColumn.width - orderColumn.labelWidth - orderRow.spacing
                                readOnly: true
                                selectByMouse: true
                                text: orderRow.modelData.value
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                color: root.colors.textPrimary
                                FontScaled.size: 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: orderRow.modelData.label + " " + text
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                Text {
                    x: 24
                    width: parent.width - 48
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24
                    text: qsTr("如已完成支付但页面未更新，可点击「我已完成支付」刷新；支付结果以服务端为准。")
                    wrapMode: Text.Wrap
                    color: root.colors.textTertiary
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Rectangle { width: 1; height: parent.height; color: root.colors.divider }

            // The state area.
            Item {
                id: stateArea
                width: root.width - 281
                height: parent.height

                Column {
                    objectName: "paymentWaiting"
                    visible: root.waiting
                    anchors.centerIn: parent
                    spacing: 16

                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.sheet.payment.panelKind === "spinner"
                        running: visible
                        Accessible.name: qsTr("加载中")
                    }

                    Column {
                        objectName: "paymentExternal"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.sheet.payment.panelKind === "externalWeb"
                        spacing: 12
                        SystemSymbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "macwindow.badge.plus"
                            size: 40
                            color: root.colors.accent
                        }
                        Text {
                            objectName: "paymentCashierText"
                            anchors.horizontalCenter: parent.horizontalCenter
                            // Within the state area's margins: a longer line (English, a larger
                            // text size) goes on to a second.
                            width: Math.min(implicitWidth, stateArea.width - 48)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: root.sheet.payment.cashierText
                            color: root.colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 14
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        SmallText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("支付完成后本窗口会自动更新结果")
                        }
                        PurchaseButton {
                            objectName: "paymentReopenCashier"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("重新打开收银台")
                            onClicked: root.model.payment.reopenCashierWindow()
                        }
                    }

                    // The QR panel.
                    Column {
                        objectName: "paymentQR"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.sheet.payment.panelKind === "qr"
                        spacing: 10
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 220
                            height: 220
                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: "#FFFFFF"
                                border.width: 1
                                border.color: Qt.rgba(0, 0, 0, 0.08)
                            }
                            PurchaseQRImage {
                                objectName: "paymentQRImage"
                                anchors.centerIn: parent
                                width: 196
                                height: 196
                                visible: root.sheet.payment.hasQRImage
                                model: root.model
                                opacity: root.model.payment.qr.secondsLeft !== 0 && !root.model.payment.qr.scanned ? 1 : 0.25
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: !root.sheet.payment.hasQRImage
                                running: visible
                                Accessible.name: qsTr("加载中")
                            }
                            Column {
                                objectName: "paymentScanned"
                                anchors.centerIn: parent
                                visible: root.model.payment.qr.scanned
                                spacing: 6
                                SystemSymbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: "checkmark.circle.fill"
                                    size: 28
                                    color: root.colors.success
                                }
                                Text {
                                    text: qsTr("已扫码")
                                    color: root.colors.textPrimary
                                    font.weight: Font.DemiBold
                                    FontScaled.size: 13
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            PurchaseButton {
                                objectName: "paymentExpired"
                                anchors.centerIn: parent
                                // Within the code card: a longer text takes a second line.
                                width: Math.min(implicitWidth, parent.width - 24)
                                wraps: true
                                visible: !root.model.payment.qr.scanned && root.model.payment.qr.secondsLeft === 0
                                prominent: true
                                text: qsTr("二维码已过期，点击刷新")
                                onClicked: root.model.payment.qr.refresh()
                            }
                            BusyIndicator {
                                objectName: "paymentRefreshing"
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.verticalCenterOffset: 96
                                width: 20
                                height: 20
                                visible: root.model.payment.qr.refreshing
                                running: visible
                                Accessible.name: qsTr("加载中")
                            }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            BundleImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: root.sheet.payment.instructionImage
                                size: 16
                            }
                            Text {
                                objectName: "paymentInstruction"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.sheet.payment.instructionText
                                color: root.colors.textPrimary
                                font.weight: Font.Medium
                                FontScaled.size: 13
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 8
                            Text {
                                objectName: "paymentCountdown"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.sheet.payment.countdownText
                                color: root.colors.textTertiary
                                FontScaled.size: 11
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            AbstractButton {
                                id: refreshLink
                                objectName: "paymentRefresh"
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: !root.model.payment.qr.refreshing
                                text: qsTr("刷新")
                                Accessible.role: Accessible.Link
                                Accessible.name: text
                                focusPolicy: Qt.StrongFocus
                                onClicked: root.model.payment.qr.refresh()
                                background: FocusFrame {}
                                contentItem: Text {
                                    text: refreshLink.text
                                    color: root.colors.link
                                    opacity: refreshLink.enabled ? 1 : 0.4
                                    font.underline: refreshLink.activeFocus
                                    FontScaled.size: 11
                                }
                            }
                        }
                    }

                    // Auto-renew already signed.
                    Column {
                        objectName: "paymentSigned"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.sheet.payment.panelKind === "signed"
                        spacing: 10
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 220
                            height: 220
                            radius: 10
                            color: "#FFFFFF"
                            border.width: 1
                            border.color: Qt.rgba(0, 0, 0, 0.08)
                            Column {
                                anchors.centerIn: parent
                                spacing: 8
                                SystemSymbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: "checkmark.circle.fill"
                                    size: 40
                                    color: root.colors.success
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: qsTr("你已开通自动续费")
                                    color: root.colors.textPrimary
                                    font.weight: Font.DemiBold
                                    FontScaled.size: 14
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 180
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: qsTr("无需再次扫码签约")
                                    color: root.colors.textSecondary
                                    FontScaled.size: 11
                                }
                            }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            SystemSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "checkmark.circle.fill"
                                size: 16
                                color: root.colors.success
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("自动续费已开通")
                                color: root.colors.textPrimary
                                font.weight: Font.Medium
                                FontScaled.size: 13
                            }
                        }
                    }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            running: root.waiting
                            Accessible.ignored: true
                        }
                        SmallText {
                            objectName: "paymentStatus"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.sheet.payment.statusText
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 12
                        PurchaseButton {
                            objectName: "paymentDone"
                            prominent: true
                            text: qsTr("我已完成支付")
                            onClicked: root.model.payment.checkPaymentNow()
                        }
                        PurchaseButton {
                            objectName: "paymentTrouble"
                            text: qsTr("支付遇到问题")
                            onClicked: root.model.agreements.openHelpCenter()
                        }
                    }
                }

                // The result.
                Column {
                    objectName: "paymentResult"
                    visible: !root.waiting
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 14
                    SystemSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: root.sheet.payment.resultKind === "paid" ? "checkmark.circle.fill"
                            : root.sheet.payment.resultKind === "chargeFailed" ? "exclamationmark.triangle.fill" : "xmark.circle.fill"
                        size: 52
                        color: root.sheet.payment.resultKind === "paid" ? root.colors.success
                             : root.sheet.payment.resultKind === "chargeFailed" ? "#FF9800" : root.colors.error
                    }
                    Text {
                        objectName: "paymentResultTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.sheet.payment.resultKind === "paid" ? qsTr("支付成功")
                            : root.sheet.payment.resultKind === "chargeFailed" ? qsTr("支付成功但开通异常") : qsTr("支付未完成")
                        color: root.colors.textPrimary
                        font.bold: true
                        FontScaled.size: 18
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "paymentResultMessage"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.sheet.payment.resultMessage
                        textFormat: Text.PlainText
                        color: root.colors.textSecondary
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    AbstractButton {
                        id: copyLink
                        objectName: "paymentCopyOrder"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.sheet.payment.showsCopyOrder
                        text: qsTr("复制订单号")
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        focusPolicy: Qt.StrongFocus
                        onClicked: root.sheet.payment.copyOrderNumber()
                        background: FocusFrame {}
                        contentItem: Text {
                            text: copyLink.text
                            color: root.colors.link
                            font.underline: copyLink.activeFocus
                            FontScaled.size: 13
                        }
                    }
                    PurchaseButton {
                        objectName: "paymentFinish"
                        anchors.horizontalCenter: parent.horizontalCenter
                        prominent: true
                        text: root.sheet.payment.resultKind === "paid" ? qsTr("完成")
                            : root.sheet.payment.resultKind === "chargeFailed" ? qsTr("关闭") : qsTr("重新下单")
                        onClicked: root.model.payment.dismissPayment()
                    }
                }
            }
        }
    }
}
