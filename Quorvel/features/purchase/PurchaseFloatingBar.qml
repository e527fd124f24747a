import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseFloatingBar`: the bar at the window's foot, outside the scrolling page: the cart, the
// pay button with the order's total (or, for a product not on sale, why) and the consent line.
// White in both schemes, with a hairline on top.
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

        // One line: what does not fit of its last sentence ends in an ellipsis.
        Row {
            id: consent
            readonly property real room: row.width - x
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            Text {
                id: consentLead
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("开通前阅读并同意")
                color: root.colors.textPrimary
                opacity: 0.75
                FontScaled.size: 13
            }
            AbstractButton {
                id: agreement
                objectName: "purchase.floatingAgreement"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: root.page.checkout.agreementTitle
                onClicked: root.page.checkout.openAgreement()
                background: null
                contentItem: Text {
                    text: root.page.checkout.agreementTitle
                    color: root.colors.link
                    font.underline: agreement.activeFocus
                    FontScaled.size: 13
                }
            }
            Text {
                id: consentTail
                objectName: "purchase.floatingConsentTail"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, consent.room - consentLead.width - agreement.width))
                text: qsTr("。") + qsTr("支付前请确认账号，会员权益生效后以页面说明为准。")
                color: root.colors.textPrimary
                opacity: 0.75
                elide: Text.ElideRight
                FontScaled.size: 13
                // The line keeps to one line; where its end is cut (a larger text size, English),
                // the pointer and the screen reader still get the whole sentence.
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("支付前请确认账号，会员权益生效后以页面说明为准。")
                AppHelp {
                    text: consentTail.truncated ? qsTr("支付前请确认账号，会员权益生效后以页面说明为准。") : ""
                }
            }
        }
    }
}
