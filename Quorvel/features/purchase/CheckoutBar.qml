import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CheckoutBar`: the checkout panel of a tab page. Left, what would be bought: the selected
// product (name, privilege pill, included items, gifts, price with the list price and saving,
// the count stepper), on the currency tab the amount, its promises, price and balance, or
// "请选择套餐". Right, a white card: the cart and pay buttons, the reason the selection cannot be
// paid (or a hint) and the agreement lines.
Rectangle {
    id: root

    required property PurchaseCenterPage page
    readonly property purchaseTabTheme theme: root.page.theme
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    implicitHeight: Math.max(left.implicitHeight, card.implicitHeight) + 48
    radius: 16
    color: root.colors.white
    border.width: 1
    border.color: root.theme.descBorder

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 15
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.theme.descBgStart }
            GradientStop { position: 1; color: root.theme.descBgEnd }
        }
    }

    Column {
        id: left
        x: 24
        y: 24
        width: root.width - 48 - card.width - 24
        spacing: 14

        Row {
            spacing: 6
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.square.fill"
                size: 16
                color: root.theme.checkBg
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("已选套餐")
                color: root.colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Text {
            objectName: "checkoutPrompt"
            visible: !root.page.isKorrinTab && !root.page.checkout.hasSelection
            text: qsTr("请选择套餐")
            color: root.colors.textSecondary
            FontScaled.size: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The currency tab's block.
        Column {
            objectName: "checkoutKorrin"
            visible: root.page.isKorrinTab
            width: left.width
            spacing: 14
            Text {
                objectName: "checkoutKorrinAmount"
                text: root.page.checkout.korrinAmountText
                color: root.colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 28
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            FlowTags {
                width: left.width
                tags: root.page.isKorrinTab ? root.page.checkout.guideItems : []
                borderColor: root.theme.guideBorder
                checkColor: root.theme.guideCheck
            }
            Row {
                spacing: 2
                Text {
                    anchors.baseline: korrinPrice.baseline
                    text: "¥"
                    color: root.theme.summaryPrice
                    font.weight: Font.Medium
                    FontScaled.size: 18
                }
                Text {
                    id: korrinPrice
                    objectName: "checkoutKorrinPrice"
                    text: root.page.checkout.korrinPriceText
                    color: root.theme.summaryPrice
                    font.weight: Font.Bold
                    FontScaled.size: 36
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "¥" + text + qsTr("元")
                }
                Text {
                    anchors.baseline: korrinPrice.baseline
                    text: qsTr("元")
                    color: root.theme.summaryPrice
                    FontScaled.size: 14
                }
            }
            Text {
                objectName: "checkoutKorrinBalance"
                visible: text.length > 0
                text: root.page.checkout.korrinBalanceText
                color: root.colors.textSecondary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // The product block.
        Column {
            objectName: "checkoutProduct"
            visible: !root.page.isKorrinTab && root.page.checkout.hasSelection
            width: left.width
            spacing: 14

            Row {
                spacing: 12
                Text {
                    objectName: "checkoutProductName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, left.width - (pill.visible ? pill.width + 12 : 0))
                    elide: Text.ElideRight
                    text: root.page.checkout.productName
                    textFormat: Text.PlainText
                    color: root.colors.textPrimary
                    font.weight: Font.Bold
                    FontScaled.size: 28
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle {
                    id: pill
                    objectName: "checkoutPrivPill"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.page.checkout.hasPrivText
                    width: pillText.implicitWidth + 20
                    height: pillText.implicitHeight + 10
                    radius: height / 2
                    color: root.theme.pillBg
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        text: root.page.checkout.privText
                        textFormat: Text.PlainText
                        color: root.theme.pillText
                        FontScaled.size: 12
                    }
                }
            }
            FlowTags {
                visible: root.page.checkout.guideItems.length > 0
                width: left.width
                tags: root.page.isKorrinTab ? [] : root.page.checkout.guideItems
                borderColor: root.theme.guideBorder
                checkColor: root.theme.guideCheck
            }
            GiftTags {
                visible: root.page.checkout.giftTags.length > 0
                width: left.width
                tags: root.page.checkout.giftTags
            }
            Item {
                width: left.width
                height: priceLine.implicitHeight
                Row {
                    id: priceLine
                    spacing: 12
                    Row {
                        spacing: 2
                        Text {
                            anchors.baseline: total.baseline
                            text: "¥"
                            color: root.theme.summaryPrice
                            font.weight: Font.Medium
                            FontScaled.size: 18
                        }
                        Text {
                            id: total
                            objectName: "checkoutPrice"
                            text: root.page.checkout.priceText
                            color: root.theme.summaryPrice
                            font.weight: Font.Bold
                            FontScaled.size: 36
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "¥" + text + qsTr("元")
                        }
                        Text {
                            anchors.baseline: total.baseline
                            text: qsTr("元")
                            color: root.theme.summaryPrice
                            FontScaled.size: 14
                        }
                    }
                    Text {
                        objectName: "checkoutOriginalPrice"
                        visible: text.length > 0
                        y: total.y + total.baselineOffset - baselineOffset
                        text: root.page.checkout.originalPriceText
                        font.strikeout: true
                        color: root.theme.summaryOrig
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "checkoutSaving"
                        visible: text.length > 0
                        y: total.y + total.baselineOffset - baselineOffset
                        text: root.page.checkout.savingText
                        color: root.theme.summarySave
                        font.weight: Font.Medium
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                CountStepper {
                    objectName: "checkoutStepper"
                    visible: root.page.checkout.stepperMax > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    count: root.page.checkout.count
                    max: root.page.checkout.stepperMax
                    quick: root.page.checkout.quickCounts
                    accent: root.theme.selectedBorder
                    onChangeRequested: (value) => root.page.checkout.setCount(value)
                }
            }
        }
    }

    Rectangle {
        id: card
        x: root.width - 24 - width
        y: 24
        width: 440
        implicitHeight: cardColumn.implicitHeight + 40
        height: implicitHeight
        radius: 14
        color: root.colors.white

        Column {
            id: cardColumn
            x: 20
            y: 20
            width: card.width - 40
            spacing: 14

            Row {
                width: cardColumn.width
                spacing: 14
                AbstractButton {
                    id: cart
                    objectName: "purchase.cart"
                    width: 56
                    height: 56
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("购物车")
                    onClicked: root.page.checkout.openCart()
                    background: Rectangle {
                        radius: 28
                        color: root.theme.pillBg
                        border.width: cart.activeFocus ? 2 : 0
                        border.color: root.theme.selectedBorder
                    }
                    contentItem: Item {
                        BundleImage {
                            anchors.centerIn: parent
                            name: "vip_shopping_cart"
                            size: 22
                        }
                    }
                    AppHelp { text: qsTr("购物车") }
                }
                AbstractButton {
                    id: payButton
                    objectName: "purchase.pay"
                    width: cardColumn.width - 56 - 14
                    height: 56
                    enabled: !root.page.checkout.payBlocked
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: root.page.checkout.payTitle
                    onClicked: root.page.checkout.pay()
                    background: Rectangle {
                        radius: 28
                        color: payButton.enabled ? root.theme.payButtonBg : root.colors.blocked
                        border.width: payButton.activeFocus ? 2 : 0
                        border.color: root.theme.selectedBorder
                    }
                    contentItem: Text {
                        objectName: "checkoutPayTitle"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: root.page.checkout.payTitle
                        color: payButton.enabled ? root.theme.payButtonText : root.colors.white
                        font.weight: Font.DemiBold
                        FontScaled.size: 17
                    }
                }
            }

            Text {
                objectName: "checkoutMessage"
                visible: text.length > 0
                width: cardColumn.width
                wrapMode: Text.Wrap
                text: root.page.checkout.messageText
                textFormat: Text.PlainText
                color: root.page.checkout.messageIsError ? root.colors.error : root.colors.textSecondary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                width: cardColumn.width
                spacing: 4
                // The sentence runs on to the next line where the column is too narrow for it (the
                // largest text size, English), each piece wrapping within the column.
                Flow {
                    id: consent
                    objectName: "checkoutConsent"
                    width: parent.width
                    Text {
                        width: Math.min(implicitWidth, consent.width)
                        wrapMode: Text.Wrap
                        text: qsTr("开通前阅读并同意")
                        color: root.colors.textTertiary
                        FontScaled.size: 12
                    }
                    AbstractButton {
                        id: agreement
                        objectName: "checkoutAgreement"
                        width: Math.min(implicitWidth, consent.width)
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Link
                        Accessible.name: root.page.checkout.agreementTitle
                        onClicked: root.page.checkout.openAgreement()
                        background: FocusFrame {}
                        contentItem: Text {
                            wrapMode: Text.Wrap
                            text: root.page.checkout.agreementTitle
                            color: root.colors.link
                            font.underline: agreement.activeFocus
                            FontScaled.size: 12
                        }
                    }
                    Text {
                        text: qsTr("。")
                        color: root.colors.textTertiary
                        FontScaled.size: 12
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("支付前请确认账号，会员权益生效后以页面说明为准。")
                    color: root.colors.textTertiary
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
