import QtQuick
import Quorvel

// The order confirmation's footer: the checkout hint, the refund and help links and the
// usage notice.
Column {
    id: root

    required property PurchaseSheetPage sheet
    readonly property PurchaseCenterModel model: root.sheet.model
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    objectName: "confirmFooter"
    x: 20
    width: parent.width - 40
    topPadding: 14
    bottomPadding: 14
    spacing: 10

    Text {
        objectName: "confirmHint"
        visible: text.length > 0
        width: root.width
        text: root.sheet.checkoutHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.colors.error
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Column {
        spacing: 4
        PurchaseConfirmLinkButton {
            objectName: "purchase.confirm.refund"
            text: qsTr("此为虚拟服务，购买后不支持7天无理由退货或退款")
            onClicked: root.sheet.openRefundNotice()
        }
        Row {
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("如有疑惑或需要帮助，可进入「")
                color: root.colors.textTertiary
                FontScaled.size: 11
            }
            PurchaseConfirmLinkButton {
                objectName: "purchase.confirm.help"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Quorvel帮助中心")
                onClicked: root.model.agreements.openHelpCenter()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("」咨询客服。")
                color: root.colors.textTertiary
                FontScaled.size: 11
            }
        }
    }
    Rectangle {
        width: root.width
        height: notice.implicitHeight + 20
        radius: 6
        color: root.colors.noticeBackground
        Row {
            id: notice
            x: 10
            y: 10
            spacing: 6
            SystemSymbol {
                name: "exclamationmark.triangle.fill"
                size: 12
                color: "#FF9800"
            }
            Text {
                width: root.width - 20 - 18
                text: root.sheet.usageNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.colors.warning
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
