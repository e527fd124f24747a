import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseFloatingBar`: the bar at the window's foot, outside the scrolling page: the cart, the
// pay button with the order's total (or, for a product not on sale, why) and the consent line,
// on a second line where one does not hold it. White in both schemes, with a hairline on top.
Rectangle {
    id: root

    required property PurchaseCenterPage page
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    implicitHeight: row.implicitHeight + 28
    height: implicitHeight
    color: root.colors.white

    Rectangle {
        width: root.width
        height: 1
        color: root.colors.hairline
    }

    Row {
        id: row
        x: 40
        y: 14
        width: root.width - 80
        spacing: 20

        AbstractButton {
            id: cart
            objectName: "purchase.floatingCart"
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("购物车")
            onClicked: root.page.checkout.openCart()
            background: Rectangle {
                color: "transparent"
                radius: 4
                border.width: cart.activeFocus ? 2 : 0
                border.color: root.colors.link
            }
            contentItem: Column {
                spacing: 3
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "cart"
                    size: 20
                    color: root.colors.textPrimary
                    opacity: 0.6
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("购物车")
                    color: root.colors.textPrimary
                    opacity: 0.75
                    FontScaled.size: 11
                }
            }
        }

        AbstractButton {
            id: pay
            objectName: "purchase.floatingPay"
            anchors.verticalCenter: parent.verticalCenter
            height: 48
            leftPadding: 40
            rightPadding: 40
            enabled: !root.page.checkout.payBlocked
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: root.page.checkout.floatingPayTitle
            onClicked: root.page.checkout.pay()
            background: Rectangle {
                radius: 8
                color: pay.enabled ? root.colors.floatingPay : root.colors.blocked
                border.width: pay.activeFocus ? 2 : 0
                border.color: root.colors.textPrimary
            }
            contentItem: Text {
                objectName: "floatingPayTitle"
                verticalAlignment: Text.AlignVCenter
                text: root.page.checkout.floatingPayTitle
                textFormat: Text.PlainText
                color: root.colors.white
                font.weight: Font.DemiBold
                FontScaled.size: 16
            }
        }

        // One line where it fits; else its last sentence goes on to the next line (a larger text
        // size, English), whole within the bar.
        Flow {
            id: consent
            objectName: "purchase.floatingConsent"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - x)
            Text {
                id: consentLead
                width: Math.min(implicitWidth, consent.width)
                wrapMode: Text.WordWrap
                text: qsTr("开通前阅读并同意")
                color: root.colors.textPrimary
                opacity: 0.75
                FontScaled.size: 13
            }
            AbstractButton {
                id: agreement
                objectName: "purchase.floatingAgreement"
                width: Math.min(implicitWidth, consent.width)
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: root.page.checkout.agreementTitle
                onClicked: root.page.checkout.openAgreement()
                background: null
                contentItem: Text {
                    wrapMode: Text.WordWrap
                    text: root.page.checkout.agreementTitle
                    color: root.colors.link
                    font.underline: agreement.activeFocus
                    FontScaled.size: 13
                }
            }
            Text {
                text: qsTr("。")
                color: root.colors.textPrimary
                opacity: 0.75
                FontScaled.size: 13
            }
            Text {
                objectName: "purchase.floatingConsentTail"
                width: Math.min(implicitWidth, consent.width)
                wrapMode: Text.WordWrap
                text: qsTr("支付前请确认账号，会员权益生效后以页面说明为准。")
                color: root.colors.textPrimary
                opacity: 0.75
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
