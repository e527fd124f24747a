import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseConfirmSheet`: the order confirmed before it is paid. A header ("确认购买", the close
// mark: Escape), a scrolling body (the currency mode on the currency tab, the chosen benefit with
// its box, the account, the count, the payment options, the space gift, coupon, balance, amount,
// consent, the pay button: Return, the order's error) and a footer of notices. The security key
// prompt lies over it while the model asks for a key.
Rectangle {
    id: root

    required property PurchaseSheetPage sheet
    readonly property PurchaseCenterModel model: root.sheet.model
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property purchaseTabTheme theme: root.sheet.theme

    // View-local: the coupon picker shows over the sheet.
    property bool showCouponPicker: false

    objectName: "confirmSheet"

    implicitWidth: 780
    implicitHeight: 780
    color: root.colors.surface

    Keys.onEscapePressed: root.model.cancelConfirm()
    Keys.onReturnPressed: root.sheet.pay()
    Keys.onEnterPressed: root.sheet.pay()

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 52
            Text {
                objectName: "confirmTitle"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("确认购买")
                color: root.colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "confirmClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                focusPolicy: Qt.StrongFocus
                onClicked: root.model.cancelConfirm()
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

        FocusReveal { flickable: body.contentItem as Flickable }
        ScrollClipAccessibility { flickable: body.contentItem }
        ScrollView {
            id: body
            objectName: "confirmBody"
            width: parent.width
            height: root.height - 52 - 2 - footer.height
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            Column {
                id: sections
                x: 24
                y: 24
                width: body.availableWidth - 48
                spacing: 18
                bottomPadding: 24

                // 1. Currency mode.
                Row {
                    visible: root.sheet.isKorrinTab
                    spacing: 24
                    Repeater {
                        model: [{ gift: false, title: "购买", id: "purchase.korrin.self" },
                                { gift: true, title: "赠送", id: "purchase.korrin.gift" }]
                        // qmllint disable unqualified
                        delegate: PlainTabButton {
                            id: modeTab
                            required property var modelData
                            readonly property bool chosen: root.model.korrinGift === modeTab.modelData.gift
                            objectName: modeTab.modelData.id
                            Accessible.role: Accessible.PageTab
                            Accessible.name: qsTr(modeTab.modelData.title)
                            Accessible.selected: modeTab.chosen
                            focusPolicy: Qt.StrongFocus
                            onClicked: root.sheet.chooseKorrinGift(modeTab.modelData.gift)
                            background: FocusFrame {}
                            contentItem: Column {
                                spacing: 6
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: qsTr(modeTab.modelData.title)
                                    color: modeTab.chosen ? root.colors.link : root.colors.textSecondary
                                    font.weight: modeTab.chosen ? Font.DemiBold : Font.Normal
                                    font.underline: modeTab.activeFocus
                                    FontScaled.size: 14
                                }
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 24
                                    height: 2
                                    color: modeTab.chosen ? root.colors.link : "transparent"
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }

                // 2. The chosen benefit.
                PurchaseConfirmBenefit { sheet: root.sheet }

                // 3. The account to buy for.
                Row {
                    objectName: "confirmAccountRow"
                    visible: root.sheet.account.showsAccount
                    spacing: 12
                    PurchaseConfirmRowLabel { text: root.sheet.account.accountLabel }
                    TargetAccountField {
                        width: sections.width - 88
                        sheet: root.sheet
                        label: root.sheet.account.accountLabel
                    }
                }

                // 4. The count.
                Row {
                    objectName: "confirmCountRow"
                    visible: root.sheet.showsCount
                    spacing: 12
                    PurchaseConfirmRowLabel { text: qsTr("购买份数") }
                    CountStepper {
                        count: root.model.catalogue.count
                        max: Math.max(root.sheet.countMax, 1)
                        quick: root.sheet.quickCounts
                        accent: root.colors.accentStrong
                        onChangeRequested: value => root.sheet.stepCount(value)
                    }
                }

                // 5. The payment method.
                Row {
                    spacing: 12
                    PurchaseConfirmRowLabel { text: qsTr("支付方式") }
                    Column {
                    spacing: 10
                    Row {
                        spacing: 6
                        Repeater {
                            model: root.sheet.method.paymentOptions
                            // qmllint disable unqualified
                            delegate: PlainRadioRow {
                                id: option
                                required property var modelData
                                objectName: "purchase.method." + option.modelData.icon
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: option.modelData.title
                                checked: option.modelData.chosen
                                Accessible.checked: option.modelData.chosen
                                focusPolicy: Qt.StrongFocus
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 6
                                bottomPadding: 6
                                onClicked: root.sheet.method.choosePayment(option.modelData.option)
                                background: Rectangle {
                                    radius: 6
                                    color: option.modelData.chosen ? root.colors.peach : "transparent"
                                    border.width: option.activeFocus ? 2 : 1
                                    border.color: option.modelData.chosen || option.activeFocus
                                                  ? root.colors.accentSoft : root.colors.border
                                }
                                contentItem: Row {
                                    spacing: 6
                                    BundleImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: option.modelData.icon
                                        size: 16
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: option.modelData.title
                                        color: option.modelData.chosen ? root.colors.accentStrong : root.colors.textSecondary
                                        font.weight: option.modelData.chosen ? Font.DemiBold : Font.Normal
                                        FontScaled.size: 12
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                    // Only while a bank card pays.
                    // qmllint disable unqualified
                    Loader {
                        objectName: "confirmBankPicker"
                        active: root.sheet.method.showsBankPicker
                        visible: active
                        width: sections.width - 88
                        sourceComponent: BankPicker {
                            width: sections.width - 88
                            sheet: root.sheet
                        }
                    }
                    // qmllint enable unqualified
                    }
                }

                // 6. The space gift.
                PurchaseConfirmSpaceGift { sheet: root.sheet }

                // 7. Coupon.
                Row {
                    objectName: "confirmCouponRow"
                    visible: root.sheet.price.showsCoupon
                    spacing: 12
                    PurchaseConfirmRowLabel { text: qsTr("优惠") }
                    Row {
                        spacing: 10
                        PurchaseCheckBox {
                            objectName: "purchase.useCoupon"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: root.model.coupons.useCoupon
                            Accessible.name: qsTr("使用优惠券")
                            onToggled: root.sheet.price.setCouponTicked(checked)
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 30
                            radius: 8
                            gradient: Gradient {
                                GradientStop { position: 0; color: root.colors.couponStart }
                                GradientStop { position: 1; color: root.colors.couponEnd }
                            }
                            Text {
                                anchors.centerIn: parent
                                text: qsTr("券")
                                color: root.colors.white
                                font.bold: true
                                FontScaled.size: 13
                            }
                            Accessible.ignored: true
                        }
                        AbstractButton {
                            id: couponPicker
                            objectName: "purchase.couponPicker"
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("优惠券") + root.sheet.price.couponValueText
                            focusPolicy: Qt.StrongFocus
                            onClicked: root.showCouponPicker = true
                            background: FocusFrame {}
                            contentItem: Row {
                                spacing: 6
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("优惠券")
                                    color: root.model.coupons.useCoupon ? root.colors.textPrimary : root.colors.textTertiary
                                    font.bold: true
                                    font.underline: couponPicker.activeFocus
                                    FontScaled.size: 15
                                }
                                Text {
                                    objectName: "confirmCouponValue"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: text.length > 0
                                    text: root.sheet.price.couponValueText
                                    color: root.colors.coral
                                    font.bold: true
                                    FontScaled.size: 15
                                }
                                SystemSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron.down"
                                    size: 10
                                    color: root.colors.textSecondary
                                }
                            }
                        }
                    }
                }

                // 8. Wallet balance.
                Row {
                    objectName: "confirmBalanceRow"
                    visible: root.sheet.price.showsBalance
                    spacing: 12
                    PurchaseConfirmRowLabel { text: qsTr("余额支付") }
                    Column {
                        spacing: 6
                        Row {
                            spacing: 8
                            PurchaseCheckBox {
                                objectName: "purchase.useBalance"
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: !root.model.coupons.discountLoading
                                checked: root.model.useBalance
                                Accessible.name: qsTr("余额支付")
                                onToggled: root.sheet.price.setBalanceTicked(checked)
                            }
                            Text {
                                objectName: "confirmBalanceLine"
                                anchors.verticalCenter: parent.verticalCenter
                                // Plain texts with the amounts in red.
                                text: root.sheet.price.balanceStyled
                                textFormat: Text.StyledText
                                color: root.colors.textSecondary
                                FontScaled.size: 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: root.sheet.price.balanceText
                            }
                        }
                        Text {
                            objectName: "confirmBalanceNote"
                            visible: text.length > 0
                            leftPadding: 24
                            text: root.sheet.price.balanceNote
                            color: root.colors.textTertiary
                            FontScaled.size: 11
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                // 9. Amount due.
                Row {
                    spacing: 12
                    PurchaseConfirmRowLabel { text: qsTr("实付") }
                    Row {
                        spacing: 8
                        Text {
                            id: amount
                            objectName: "confirmAmount"
                            text: root.sheet.price.amountText
                            color: root.colors.accentWarm
                            font.bold: true
                            FontScaled.size: 22
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            anchors.baseline: amount.baseline
                            visible: root.sheet.price.amountIsKorrin
                            text: "Korrin"
                            color: root.colors.textSecondary
                            FontScaled.size: 13
                        }
                        Text {
                            objectName: "confirmOriginalAmount"
                            anchors.baseline: amount.baseline
                            visible: text.length > 0
                            text: root.sheet.price.originalAmountText
                            color: root.colors.textSecondary
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                // 10. Consent.
                Row {
                    x: 88
                    spacing: 6
                    PurchaseCheckBox {
                        objectName: "purchase.consent"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: root.model.agreements.accepted
                        Accessible.name: qsTr("阅读并同意") + root.sheet.agreementTitle
                        onToggled: root.model.agreements.accepted = checked
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: qsTr("阅读并同意")
                            color: root.colors.textSecondary
                            FontScaled.size: 12
                        }
                        PurchaseConfirmLinkButton {
                            objectName: "confirmAgreement"
                            textSize: 12
                            text: root.sheet.agreementTitle
                            onClicked: root.sheet.openAgreement()
                        }
                        Text {
                            visible: root.sheet.showsAutoRenewLink
                            text: qsTr("和")
                            color: root.colors.textSecondary
                            FontScaled.size: 12
                        }
                        PurchaseConfirmLinkButton {
                            objectName: "confirmAutoRenewAgreement"
                            visible: root.sheet.showsAutoRenewLink
                            textSize: 12
                            text: qsTr("《自动续费协议》")
                            onClicked: root.sheet.openAutoRenewAgreement()
                        }
                    }
                }

                // 11. Pay.
                Item {
                    width: sections.width
                    height: 62
                    AbstractButton {
                        id: payButton
                        objectName: "purchase.confirm"
                        x: 88
                        y: 6
                        width: 360
                        height: 56
                        enabled: root.sheet.canPay
                        Accessible.role: Accessible.Button
                        Accessible.name: root.sheet.payLabel
                        focusPolicy: Qt.StrongFocus
                        onClicked: root.sheet.pay()
                        background: Rectangle {
                            radius: height / 2
                            color: root.sheet.canPay ? root.theme.payButtonBg : root.colors.blocked
                            border.width: payButton.activeFocus ? 2 : 0
                            border.color: root.colors.link
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                BusyIndicator {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: root.model.payment.isSubmitting
                                    running: visible
                                    width: 20
                                    height: 20
                                    Accessible.ignored: true
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.sheet.payLabel
                                    color: root.sheet.canPay ? root.theme.payButtonText : root.colors.white
                                    font.weight: Font.DemiBold
                                    FontScaled.size: 17
                                }
                            }
                        }
                    }
                }

                // 12. The order's error.
                Text {
                    objectName: "confirmError"
                    visible: root.model.checkoutError.length > 0
                    width: sections.width
                    text: root.model.checkoutError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: root.colors.error
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: root.colors.divider }

        PurchaseConfirmFooter {
            id: footer
            sheet: root.sheet
        }
    }

    // The coupon picker, over the sheet at once; made anew with each showing.
    Popup {
        id: couponPopup
        objectName: "couponPickerPopup"
        modal: true
        focus: true
        visible: root.showCouponPicker
        closePolicy: Popup.CloseOnEscape
        padding: 0
        anchors.centerIn: parent
        width: 580
        height: 460
        background: null
        onClosed: root.showCouponPicker = false
        // qmllint disable unqualified
        contentItem: Loader {
            focus: true
            active: root.showCouponPicker
            sourceComponent: CouponPickerSheet {
                objectName: "couponPicker"
                focus: true
                picker: CouponPicker { sheet: root.sheet }
                onCloseRequested: root.showCouponPicker = false
            }
        }
        // qmllint enable unqualified
    }

    // The security key, over the whole sheet.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: root.model.payment.key.prompt
        sourceComponent: SecurityKeyPrompt {
            model: root.model
            kind: root.model.payment.key.promptKind
            onKeySettingsRequested: root.model.payment.openKeySettings()
        }
    }
    // qmllint enable unqualified
}
